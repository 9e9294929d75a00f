#!/bin/sh
# Writes a short test clip of one kind, as users' files are commonly made.
# Usage: make-test-media.sh KIND OUT
#   mjpeg        1.6 s 320x240 MJPEG + PCM in AVI
#   wide         1.6 s 320x180 (16:9) MJPEG in AVI
#   mpeg4-mp3    MPEG-4 part 2 video + MP3 sound in AVI
#   h264-aac     H.264 + AAC in AVI
#   wav          1 s 16-bit PCM WAV
#   undecodable  MJPEG AVI whose video is marked with a codec nothing decodes
#   corrupt      MJPEG AVI whose stream headers are overwritten with garbage
set -eu

KIND=$1
OUT=$2
FRAMES=40   # 1.6 s at 25 frames per second
RATE=22050
SAMPLES_PER_BUFFER=2205
AUDIO_BUFFERS=16  # 1.6 s
WAV_BUFFERS=10    # 1 s

if ! command -v gst-launch-1.0 >/dev/null 2>&1; then
  echo "make-test-media.sh: gst-launch-1.0 not found (install gstreamer1.0-tools)" >&2
  exit 1
fi

video() {  # video WIDTH HEIGHT ENCODER...
  w=$1 h=$2
  shift 2
  echo "videotestsrc pattern=smpte horizontal-speed=4 num-buffers=$FRAMES" \
    "! video/x-raw,width=$w,height=$h,framerate=25/1 ! videoconvert ! $* ! mux."
}
sound() {  # sound ENCODER... (empty: PCM)
  echo "audiotestsrc wave=sine freq=440 num-buffers=$AUDIO_BUFFERS samplesperbuffer=$SAMPLES_PER_BUFFER" \
    "! audio/x-raw,format=S16LE,rate=$RATE,channels=1 ${*:+! audioconvert ! $*} ! mux."
}
avi() {  # avi BRANCH...: -e sends EOS on exit so that the muxer writes its index
  # shellcheck disable=SC2068
  gst-launch-1.0 -q -e avimux name=mux ! filesink location="$OUT" $@
}
# Rewrites the MJPEG file in place: the codec tag, or the frame data.
patch_avi() {
  python3 - "$OUT" "$1" <<'PY'
import sys
path, how = sys.argv[1], sys.argv[2]
data = bytearray(open(path, "rb").read())
if how == "tag":
    count = data.count(b"MJPG")
    assert count >= 1, "no MJPG tag"
    data = bytearray(bytes(data).replace(b"MJPG", b"QVZZ"))
else:
    # Keep the RIFF/AVI signature so the file is known as AVI, then
    # garble the stream headers behind it.
    for i in range(24, 1024):
        data[i] = (i * 97) & 0xFF
open(path, "wb").write(bytes(data))
PY
}

case "$KIND" in
  mjpeg) avi "$(video 320 240 jpegenc)" "$(sound)" ;;
  wide) avi "$(video 320 180 jpegenc)" ;;
  mpeg4-mp3) avi "$(video 320 240 avenc_mpeg4)" "$(sound lamemp3enc ! mpegaudioparse)" ;;
  h264-aac) avi "$(video 320 240 x264enc key-int-max=10 ! h264parse)" "$(sound avenc_aac ! aacparse)" ;;
  wav)
    gst-launch-1.0 -q -e audiotestsrc wave=sine freq=660 num-buffers=$WAV_BUFFERS samplesperbuffer=$SAMPLES_PER_BUFFER \
      ! audio/x-raw,format=S16LE,rate=$RATE,channels=1 ! wavenc ! filesink location="$OUT" ;;
  undecodable) avi "$(video 320 240 jpegenc)" && patch_avi tag ;;
  corrupt) avi "$(video 320 240 jpegenc)" && patch_avi data ;;
  *) echo "make-test-media.sh: unknown kind $KIND" >&2; exit 2 ;;
esac

if [ ! -s "$OUT" ]; then
  echo "make-test-media.sh: nothing written to $OUT" >&2
  exit 1
fi
