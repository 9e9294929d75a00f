// The stream headers of an AVI file, read directly: what the library needs to
// play uncompressed (DIB) pictures that the media framework's own reading
// gets wrong. No GStreamer here.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace winmm {

// One video stream whose frames are device-independent bitmaps (BI_RGB or
// BI_BITFIELDS), as its BITMAPINFOHEADER describes them.
struct DibStream {
  unsigned video_index = 0;    // among the file's video streams, in header order
  std::int32_t width = 0;
  std::int32_t height = 0;     // negative: rows stored top-down
  unsigned bit_count = 0;      // 8, 16, 24 or 32
  bool bitfields = false;      // BI_BITFIELDS: masks below say where red, green, blue lie
  std::array<std::uint32_t, 3> masks{};  // red, green, blue
  std::vector<std::uint32_t> palette;   // 8 bits: the colours as stored (0x00RRGGBB)
  std::uint32_t rate = 0;      // frames per second = rate / scale
  std::uint32_t scale = 1;

  bool top_down() const { return height < 0; }
  std::int32_t rows() const { return height < 0 ? -height : height; }
  // Bytes of one row as stored: padded to a multiple of four.
  std::size_t stride() const { return ((static_cast<std::size_t>(width) * bit_count + 31) / 32) * 4; }
  // Bytes of one row without the padding (as some writers store it).
  std::size_t packed_row() const { return static_cast<std::size_t>(width) * bit_count / 8; }
};

// The DIB video streams of the AVI file at path; empty for any other file
// (or an AVI whose pictures are compressed).
std::vector<DibStream> read_dib_streams(const std::string& path);

}  // namespace winmm
