#!/bin/sh
# Makes every clip the library's tests use, once per test run, into one folder: test.avi (the
# ten-second video, scripts/make-test-avi.sh) and one file per kind of scripts/make-test-media.sh.
# Usage: make_test_media.sh FOLDER MAKE_TEST_AVI MAKE_TEST_MEDIA
set -eu
folder=$1
make_avi=$2
make_media=$3
mkdir -p "$folder"
"$make_avi" "$folder/test.avi"
kinds="mjpeg wide mpeg4-mp3 h264-aac wav undecodable corrupt
  rgb8-bu-pcm rgb8-td-msadpcm rgb16-bu-imaadpcm rgb16-td-pcm rgb24-bu-pcm rgb24-td-msadpcm rgb32-bu-imaadpcm
  rgb32-td-pcm rgb16-565-bu rgb24-unpadded rgb24-ffmpeg cinepak-pcm msvideo1-msadpcm mjpeg-imaadpcm"
# shellcheck disable=SC2086  # one kind per word
printf '%s\n' $kinds | xargs -P "$(nproc)" -I KIND sh -c '
  case KIND in wav) ext=wav ;; *) ext=avi ;; esac
  "$0" KIND "$1/KIND.$ext"' "$make_media" "$folder"
