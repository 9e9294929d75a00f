#!/bin/sh
# Writes a test video: about 10 s of moving 320x240 MJPEG pictures with a
# PCM sound track, muxed into AVI.  Usage: make-test-avi.sh [OUT] (default ./test.avi)
set -eu

OUT=${1:-./test.avi}
FRAMES=250            # 10 s at 25 frames per second
RATE=22050            # audio samples per second
SAMPLES_PER_BUFFER=2205
AUDIO_BUFFERS=100     # 100 x 2205 samples = 10 s

if ! command -v gst-launch-1.0 >/dev/null 2>&1; then
  echo "make-test-avi.sh: gst-launch-1.0 not found (install gstreamer1.0-tools)" >&2
  exit 1
fi

# -e sends EOS on exit so avimux writes a complete index.
gst-launch-1.0 -q -e \
  avimux name=mux ! filesink location="$OUT" \
  videotestsrc pattern=smpte horizontal-speed=4 num-buffers=$FRAMES \
    ! video/x-raw,width=320,height=240,framerate=25/1 ! jpegenc ! mux. \
  audiotestsrc wave=sine freq=440 num-buffers=$AUDIO_BUFFERS samplesperbuffer=$SAMPLES_PER_BUFFER \
    ! audio/x-raw,format=S16LE,rate=$RATE,channels=1 ! mux.

if [ ! -s "$OUT" ]; then
  echo "make-test-avi.sh: no video written to $OUT" >&2
  exit 1
fi
