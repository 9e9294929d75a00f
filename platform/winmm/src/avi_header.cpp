#include "avi_header.hpp"

#include <algorithm>
#include <fstream>

namespace winmm {
namespace {

constexpr std::size_t kChunkHeader = 8;       // four-character code and size
constexpr std::size_t kListHeader = 12;       // "LIST", size, list type
constexpr std::size_t kLongestHeaderList = 1 << 20;  // a header list beyond this is not read
constexpr std::uint32_t kBiRgb = 0;
constexpr std::uint32_t kBiBitfields = 3;
constexpr std::size_t kBitmapInfoHeader = 40;
constexpr std::size_t kMaskBytes = 12;
constexpr std::size_t kLargestPalette = 256;

using Bytes = std::vector<unsigned char>;

std::uint32_t fourcc(const char (&text)[5]) {
  return static_cast<std::uint32_t>(static_cast<unsigned char>(text[0])) |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[1])) << 8 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[2])) << 16 |
         static_cast<std::uint32_t>(static_cast<unsigned char>(text[3])) << 24;
}

std::uint32_t u32(const Bytes& data, std::size_t at) {
  if (at + 4 > data.size()) return 0;
  return static_cast<std::uint32_t>(data[at]) | static_cast<std::uint32_t>(data[at + 1]) << 8 |
         static_cast<std::uint32_t>(data[at + 2]) << 16 | static_cast<std::uint32_t>(data[at + 3]) << 24;
}

std::uint16_t u16(const Bytes& data, std::size_t at) {
  if (at + 2 > data.size()) return 0;
  return static_cast<std::uint16_t>(data[at] | data[at + 1] << 8);
}

// A chunk's body inside data: [begin, end).
struct Span {
  std::size_t begin = 0;
  std::size_t end = 0;
};

// Calls visit(code, body) for each chunk between begin and end; a LIST's code is its list type.
template <typename Visit>
void each_chunk(const Bytes& data, Span span, Visit visit) {
  std::size_t at = span.begin;
  while (at + kChunkHeader <= span.end) {
    const std::uint32_t code = u32(data, at);
    const std::size_t size = u32(data, at + 4);
    const std::size_t body = at + kChunkHeader;
    const std::size_t end = std::min(span.end, body + size);
    if (code == fourcc("LIST") && size >= 4)
      visit(u32(data, body), Span{body + 4, end}, true);
    else
      visit(code, Span{body, end}, false);
    at = body + size + (size & 1);
  }
}

bool is_uncompressed(std::uint32_t compression) {
  return compression == kBiRgb || compression == kBiBitfields || compression == fourcc("DIB ") ||
         compression == fourcc("RGB ") || compression == fourcc("RAW ");
}

// Fills stream from a BITMAPINFOHEADER (and the masks and palette after it); false when the
// pictures are not an uncompressed bitmap of a depth the library handles.
bool read_bitmap_info(const Bytes& data, Span strf, DibStream& stream) {
  if (strf.end - strf.begin < kBitmapInfoHeader) return false;
  const std::size_t header_size = u32(data, strf.begin);
  const std::uint32_t compression = u32(data, strf.begin + 16);
  stream.width = static_cast<std::int32_t>(u32(data, strf.begin + 4));
  stream.height = static_cast<std::int32_t>(u32(data, strf.begin + 8));
  stream.bit_count = u16(data, strf.begin + 14);
  if (!is_uncompressed(compression) || stream.width <= 0 || stream.height == 0) return false;
  if (stream.bit_count != 8 && stream.bit_count != 16 && stream.bit_count != 24 && stream.bit_count != 32)
    return false;
  std::size_t after_header = strf.begin + std::max(header_size, kBitmapInfoHeader);
  stream.bitfields = compression == kBiBitfields;
  if (stream.bitfields) {
    // Inside a larger header (version 4 and 5), else right after the 40 bytes.
    const std::size_t masks = header_size >= kBitmapInfoHeader + kMaskBytes ? strf.begin + kBitmapInfoHeader
                                                                           : after_header;
    for (std::size_t i = 0; i < stream.masks.size(); ++i) stream.masks[i] = u32(data, masks + 4 * i);
    if (header_size < kBitmapInfoHeader + kMaskBytes) after_header += kMaskBytes;
  }
  if (stream.bit_count == 8) {
    const std::size_t used = u32(data, strf.begin + 32);
    const std::size_t count = std::min(used != 0 ? used : kLargestPalette, kLargestPalette);
    for (std::size_t i = 0; i < count && after_header + 4 * (i + 1) <= strf.end; ++i)
      stream.palette.push_back(u32(data, after_header + 4 * i) & 0xFFFFFFu);
  }
  return true;
}

// The body of the file's header list ("LIST" "hdrl"), which comes first or after a few other
// top-level chunks; empty when the file is no AVI.
Bytes read_header_list(const std::string& path, Span& hdrl) {
  constexpr int kChunksBeforeHeader = 8;
  std::ifstream in(path, std::ios::binary);
  Bytes head(kListHeader);
  if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) return {};
  if (u32(head, 0) != fourcc("RIFF") || u32(head, 8) != fourcc("AVI ")) return {};
  for (int chunk = 0; chunk < kChunksBeforeHeader; ++chunk) {
    if (!in.read(reinterpret_cast<char*>(head.data()), static_cast<std::streamsize>(head.size()))) return {};
    const std::size_t size = u32(head, 4);
    if (u32(head, 0) == fourcc("LIST") && u32(head, 8) == fourcc("hdrl")) {
      Bytes data(std::min(size >= 4 ? size - 4 : 0, kLongestHeaderList));
      in.read(reinterpret_cast<char*>(data.data()), static_cast<std::streamsize>(data.size()));
      data.resize(static_cast<std::size_t>(in.gcount()));
      hdrl = Span{0, data.size()};
      return data;
    }
    // Skip this chunk: the four bytes read past its header belong to its body.
    in.seekg(static_cast<std::streamoff>(size + (size & 1)) - 4, std::ios::cur);
  }
  return {};
}

}  // namespace

std::vector<DibStream> read_dib_streams(const std::string& path) {
  Span hdrl;
  const Bytes data = read_header_list(path, hdrl);
  std::vector<DibStream> streams;
  unsigned video_streams = 0;
  each_chunk(data, hdrl, [&](std::uint32_t code, Span strl, bool is_list) {
    if (!is_list || code != fourcc("strl")) return;
    std::optional<Span> strh;
    std::optional<Span> strf;
    each_chunk(data, strl, [&](std::uint32_t inner, Span body, bool) {
      if (inner == fourcc("strh") && !strh) strh = body;
      if (inner == fourcc("strf") && !strf) strf = body;
    });
    if (!strh || u32(data, strh->begin) != fourcc("vids")) return;
    DibStream stream;
    stream.video_index = video_streams++;
    stream.scale = u32(data, strh->begin + 20);
    stream.rate = u32(data, strh->begin + 24);
    if (strf && read_bitmap_info(data, *strf, stream)) streams.push_back(std::move(stream));
  });
  return streams;
}

}  // namespace winmm
