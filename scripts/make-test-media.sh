#!/bin/sh
# Writes a short test clip of one kind, as users' files are commonly made.
# Usage: make-test-media.sh KIND OUT
#
# Every picture but undecodable's and corrupt's is the same moving test card: four quarters,
# red and green above, blue and yellow below, and a white bar crossing the middle third from
# left to right, so that a test can tell the picture's edges, row order and motion apart.
#   mjpeg            1.6 s 320x240 MJPEG + PCM in AVI (GStreamer)
#   wide             1 s 320x180 (16:9) MJPEG in AVI (GStreamer)
#   mpeg4-mp3        1 s 320x240 MPEG-4 part 2 + MP3 in AVI (GStreamer)
#   h264-aac         1 s 320x240 H.264 + AAC in AVI (GStreamer)
#   rgbB-ORDER-SOUND 1 s 150x112 uncompressed pictures (BI_RGB) as Video for Windows writes
#                    them: rows padded to four bytes, handler "DIB ". B is 8 (a palette of six
#                    colours), 16 (5-5-5), 24 or 32 bits; ORDER bu (bottom-up rows) or td
#                    (top-down rows: negative height); SOUND pcm, msadpcm or imaadpcm.
#   rgb16-565-bu     16-bit 5-6-5 pictures (BI_BITFIELDS), bottom-up, PCM
#   rgb24-unpadded   24-bit bottom-up rows written without their padding, PCM
#   rgb24-ffmpeg     24-bit pictures and PCM as ffmpeg writes them (top-down, with its own
#                    aspect header)
#   cinepak-pcm, msvideo1-msadpcm, mjpeg-imaadpcm
#                    1 s 160x120 Cinepak, Microsoft Video 1, MJPEG with that sound (ffmpeg)
#   wav              1 s 16-bit PCM WAV
#   undecodable      MJPEG AVI whose video is marked with a codec nothing decodes
#   corrupt          MJPEG AVI whose stream headers are overwritten with garbage
# GStreamer's AVI muxer writes neither Cinepak, Microsoft Video 1, ADPCM nor these bitmap
# layouts: those come from ffmpeg and from the small writer below.
set -eu

KIND=$1
OUT=$2
FPS=25
FRAMES=25   # 1 s
RATE=22050
SAMPLES_PER_BUFFER=2205
WAV_BUFFERS=10    # 1 s
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

need() {
  command -v "$1" >/dev/null 2>&1 && return 0
  echo "make-test-media.sh: $1 not found (scripts/install-deps.sh installs it)" >&2
  exit 1
}

# The test card, the sound, and an AVI writer for bitmap pictures.
PY=$(cat <<'PY'
import array, math, struct, sys

RATE = 22050
FPS = 25
QUARTERS = ((230, 40, 40), (40, 200, 40), (40, 60, 230), (230, 210, 40))  # top left .. bottom right
WHITE = (255, 255, 255)
PALETTE = list(QUARTERS) + [WHITE, (0, 0, 0)]


def card(w, h, n, frames):
    """The rows of picture n as lists of (r, g, b), top row first."""
    bar_w = max(2, w // 8)
    bar_x = n * (w - bar_w) // max(1, frames - 1)
    rows = []
    for top in (True, False):
        left, right = (QUARTERS[0], QUARTERS[1]) if top else (QUARTERS[2], QUARTERS[3])
        plain = [left] * (w // 2) + [right] * (w - w // 2)
        barred = plain[:bar_x] + [WHITE] * bar_w + plain[bar_x + bar_w:]
        for y in (range(0, h // 2) if top else range(h // 2, h)):
            rows.append(barred if h // 3 <= y < 2 * h // 3 else plain)
    return rows


def rgb_rows(w, h, frames):
    """Each picture as packed RGB bytes, with the rows built once per kind of row."""
    for n in range(frames):
        cache = {}
        out = bytearray()
        for row in card(w, h, n, frames):
            key = id(row)
            if key not in cache:
                cache[key] = bytes(c for p in row for c in p)
            out += cache[key]
        yield bytes(out)


def dib_row(row, bpp, masks565):
    if bpp == 8:
        return bytes(PALETTE.index(p) for p in row)
    if bpp == 16:
        if masks565:
            return b"".join(struct.pack("<H", (r >> 3) << 11 | (g >> 2) << 5 | b >> 3) for r, g, b in row)
        return b"".join(struct.pack("<H", (r >> 3) << 10 | (g >> 3) << 5 | b >> 3) for r, g, b in row)
    if bpp == 24:
        return bytes(c for r, g, b in row for c in (b, g, r))
    return bytes(c for r, g, b in row for c in (b, g, r, 0))


def dib_frame(rows, bpp, top_down, padded, masks565):
    cache = {}
    out = bytearray()
    for row in (rows if top_down else rows[::-1]):
        key = id(row)
        if key not in cache:
            line = dib_row(row, bpp, masks565)
            cache[key] = line + b"\0" * ((-len(line) % 4) if padded else 0)
        out += cache[key]
    return bytes(out)


def chunk(code, data):
    return code + struct.pack("<I", len(data)) + data + (b"\0" if len(data) % 2 else b"")


def riff_list(kind, body):
    return b"LIST" + struct.pack("<I", len(body) + 4) + kind + body


def wav_parts(path):
    data = open(path, "rb").read()
    pos, fmt, sound = 12, None, None
    while pos + 8 <= len(data):
        code, size = data[pos:pos + 4], struct.unpack("<I", data[pos + 4:pos + 8])[0]
        if code == b"fmt ":
            fmt = data[pos + 8:pos + 8 + size]
        elif code == b"data":
            sound = data[pos + 8:pos + 8 + size]
        pos += 8 + size + (size & 1)
    return fmt, sound


def sine_wav_parts(seconds):
    pcm = array.array("h", (int(12000 * math.sin(2 * math.pi * 440 * i / RATE)) for i in range(int(RATE * seconds))))
    if sys.byteorder != "little":
        pcm.byteswap()
    return struct.pack("<HHIIHH", 1, 1, RATE, RATE * 2, 2, 16), pcm.tobytes()


def write_dib_avi(out, w, h, frames, bpp, top_down, padded, masks565, wav):
    pictures = [dib_frame(card(w, h, n, frames), bpp, top_down, padded, masks565) for n in range(frames)]
    size = len(pictures[0])
    compression = 3 if masks565 else 0
    strf = struct.pack("<IiiHHIIiiII", 40, w, -h if top_down else h, 1, bpp, compression, size, 0, 0,
                       len(PALETTE) if bpp == 8 else 0, 0)
    if masks565:
        strf += struct.pack("<III", 0xF800, 0x07E0, 0x001F)
    if bpp == 8:
        strf += b"".join(bytes((b, g, r, 0)) for r, g, b in PALETTE)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"vids", b"DIB ", 0, 0, 0, 0, 1, FPS, 0, frames, size,
                       0xFFFFFFFF, 0, 0, 0, w, h)
    streams = riff_list(b"strl", chunk(b"strh", strh) + chunk(b"strf", strf))
    fmt, sound = wav_parts(wav) if wav != "-" else sine_wav_parts(frames / FPS)
    tag, channels, rate, per_second, align = struct.unpack("<HHIIH", fmt[:14])
    blocks = len(sound) // align
    per_frame = -(-blocks // frames)
    strh = struct.pack("<4s4sIHHIIIIIIIIhhhh", b"auds", b"\0\0\0\0", 0, 0, 0, 0, align, per_second, 0, blocks,
                       per_frame * align, 0xFFFFFFFF, align, 0, 0, 0, 0)
    streams += riff_list(b"strl", chunk(b"strh", strh) + chunk(b"strf", fmt))
    avih = struct.pack("<IIIIIIIIII16x", 1000000 // FPS, size * FPS + per_second, 0, 0x10 | 0x100, frames, 0, 2,
                       size, w, h)
    movi = bytearray(b"movi")
    index = bytearray()
    for n in range(frames):
        parts = [(b"00db", pictures[n]), (b"01wb", sound[n * per_frame * align:(n + 1) * per_frame * align])]
        for code, data in parts:
            if data:
                index += code + struct.pack("<III", 0x10, len(movi), len(data))
                movi += chunk(code, data)
    body = (b"AVI " + riff_list(b"hdrl", chunk(b"avih", avih) + streams) + riff_list(b"movi", bytes(movi[4:]))
            + chunk(b"idx1", bytes(index)))
    open(out, "wb").write(b"RIFF" + struct.pack("<I", len(body)) + body)


what = sys.argv[1]
if what == "frames":  # frames W H N: packed RGB pictures on standard output
    for picture in rgb_rows(*map(int, sys.argv[2:5])):
        sys.stdout.buffer.write(picture)
elif what == "dib":  # dib OUT W H FRAMES BPP bu|td padded|unpadded 555|565 WAV (-: PCM of its own)
    out, w, h, frames, bpp = sys.argv[2], *map(int, sys.argv[3:7])
    write_dib_avi(out, w, h, frames, bpp, sys.argv[7] == "td", sys.argv[8] == "padded", sys.argv[9] == "565",
                  sys.argv[10])
PY
)

card() { python3 -c "$PY" "$@"; }

# The test card as raw pictures for GStreamer: card_gst WIDTH HEIGHT FRAMES ENCODER...
card_gst() {
  w=$1 h=$2 n=$3
  shift 3
  need gst-launch-1.0
  card frames "$w" "$h" "$n" >"$work/card.rgb"
  echo "filesrc location=$work/card.rgb ! rawvideoparse format=rgb width=$w height=$h framerate=$FPS/1" \
    "! videoconvert ! $* ! mux."
}
sound_gst() {  # sound_gst BUFFERS ENCODER... (empty: PCM)
  buffers=$1
  shift
  echo "audiotestsrc wave=sine freq=440 num-buffers=$buffers samplesperbuffer=$SAMPLES_PER_BUFFER" \
    "! audio/x-raw,format=S16LE,rate=$RATE,channels=1 ${*:+! audioconvert ! $*} ! mux."
}
avi_gst() {  # avi_gst BRANCH...: -e sends EOS on exit so that the muxer writes its index
  need gst-launch-1.0
  # shellcheck disable=SC2068
  gst-launch-1.0 -q -e avimux name=mux ! filesink location="$OUT" $@
}
test_card_gst() {  # the old clip of moving colour bars, for the files that must not decode
  echo "videotestsrc pattern=smpte horizontal-speed=4 num-buffers=40 ! video/x-raw,width=320,height=240,framerate=$FPS/1" \
    "! jpegenc ! mux."
}

# ffmpeg's name for a sound: pcm, msadpcm or imaadpcm.
sound_codec() {
  case "$1" in
    pcm) echo pcm_s16le ;;
    msadpcm) echo adpcm_ms ;;
    imaadpcm) echo adpcm_ima_wav ;;
    *) echo "make-test-media.sh: unknown sound $1" >&2; exit 2 ;;
  esac
}
SINE="sine=frequency=440:sample_rate=$RATE:duration=1"

dib() {  # dib BPP ORDER SOUND [unpadded] [565]: the writer's own PCM, else ffmpeg's ADPCM
  sound=-
  if [ "$3" != pcm ]; then
    need ffmpeg
    codec=$(sound_codec "$3")
    ffmpeg -v error -y -f lavfi -i "$SINE" -c:a "$codec" "$work/sound.wav"
    sound=$work/sound.wav
  fi
  card dib "$OUT" 150 112 $FRAMES "$1" "$2" "${4:-padded}" "${5:-555}" "$sound"
}

ffmpeg_clip() {  # ffmpeg_clip WIDTH HEIGHT SOUND VIDEO-OPTIONS...
  need ffmpeg
  w=$1 h=$2
  codec=$(sound_codec "$3")
  shift 3
  card frames "$w" "$h" $FRAMES | ffmpeg -v error -y -f rawvideo -pix_fmt rgb24 -s "${w}x$h" -r $FPS -i - \
    -f lavfi -i "$SINE" -c:a "$codec" "$@" -shortest "$OUT"
}

# Rewrites the MJPEG file in place: the codec tag, or the frame data.
patch_avi() {
  python3 - "$OUT" "$1" <<'PATCH'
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
PATCH
}

case "$KIND" in
  mjpeg) avi_gst "$(card_gst 320 240 40 jpegenc)" "$(sound_gst 16)" ;;
  wide) avi_gst "$(card_gst 320 180 $FRAMES jpegenc)" ;;
  mpeg4-mp3) avi_gst "$(card_gst 320 240 $FRAMES avenc_mpeg4)" "$(sound_gst 10 lamemp3enc ! mpegaudioparse)" ;;
  h264-aac)
    avi_gst "$(card_gst 320 240 $FRAMES x264enc key-int-max=10 ! h264parse)" "$(sound_gst 10 avenc_aac ! aacparse)" ;;
  rgb16-565-bu) dib 16 bu pcm padded 565 ;;
  rgb24-unpadded) dib 24 bu pcm unpadded ;;
  rgb24-ffmpeg) ffmpeg_clip 150 112 pcm -c:v rawvideo -pix_fmt bgr24 ;;
  rgb8-* | rgb16-* | rgb24-* | rgb32-*)
    bits=${KIND%%-*}
    rest=${KIND#*-}
    dib "${bits#rgb}" "${rest%%-*}" "${rest#*-}" ;;
  cinepak-pcm) ffmpeg_clip 160 120 pcm -c:v cinepak ;;
  msvideo1-msadpcm) ffmpeg_clip 160 120 msadpcm -c:v msvideo1 ;;
  mjpeg-imaadpcm) ffmpeg_clip 160 120 imaadpcm -c:v mjpeg -q:v 3 ;;
  wav)
    need gst-launch-1.0
    gst-launch-1.0 -q -e audiotestsrc wave=sine freq=660 num-buffers=$WAV_BUFFERS samplesperbuffer=$SAMPLES_PER_BUFFER \
      ! audio/x-raw,format=S16LE,rate=$RATE,channels=1 ! wavenc ! filesink location="$OUT" ;;
  undecodable) avi_gst "$(test_card_gst)" && patch_avi tag ;;
  corrupt) avi_gst "$(test_card_gst)" && patch_avi data ;;
  *) echo "make-test-media.sh: unknown kind $KIND" >&2; exit 2 ;;
esac

if [ ! -s "$OUT" ]; then
  echo "make-test-media.sh: nothing written to $OUT" >&2
  exit 1
fi
