#!/bin/sh
# Writes a test video: about 10 s of moving 320x240 pictures with a PCM sound track, muxed into
# AVI.  Usage: make-test-avi.sh [--uncompressed] [OUT]   (default ./test.avi)
#   default          MJPEG pictures at 25 frames per second (small; GStreamer plays them)
#   --uncompressed   32-bit RGB pictures at 15 frames per second, which the Windows multimedia
#                    interface plays with no codec installed (Wine's AVI player too); about 46 MB
set -eu

FORMAT=mjpeg
if [ "${1:-}" = "--uncompressed" ]; then
  FORMAT=rgb
  shift
fi
OUT=${1:-./test.avi}
SECONDS_LONG=10
RATE=22050            # audio samples per second
SAMPLES_PER_BUFFER=2205
AUDIO_BUFFERS=100     # 100 x 2205 samples = 10 s

if ! command -v gst-launch-1.0 >/dev/null 2>&1; then
  echo "make-test-avi.sh: gst-launch-1.0 not found (install gstreamer1.0-tools)" >&2
  exit 1
fi

if [ "$FORMAT" = rgb ]; then
  # 24-bit RGB rows are misdrawn by Wine's player; 32-bit rows are drawn by every player.
  FPS=15
  PICTURES="video/x-raw,width=320,height=240,framerate=$FPS/1,format=BGRx"
else
  FPS=25
  PICTURES="video/x-raw,width=320,height=240,framerate=$FPS/1 ! jpegenc"
fi

# -e sends EOS on exit so avimux writes a complete index.
# shellcheck disable=SC2086  # PICTURES is a pipeline fragment
gst-launch-1.0 -q -e \
  avimux name=mux ! filesink location="$OUT" \
  videotestsrc pattern=smpte horizontal-speed=4 num-buffers=$((FPS * SECONDS_LONG)) \
    ! $PICTURES ! mux. \
  audiotestsrc wave=sine freq=440 num-buffers=$AUDIO_BUFFERS samplesperbuffer=$SAMPLES_PER_BUFFER \
    ! audio/x-raw,format=S16LE,rate=$RATE,channels=1 ! mux.

if [ ! -s "$OUT" ]; then
  echo "make-test-avi.sh: no video written to $OUT" >&2
  exit 1
fi
