#include "dib_frames.hpp"

#include <gst/gst.h>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace winmm {
namespace {

constexpr std::string_view kAviReader = "avidemux";
constexpr std::string_view kVideoPadPrefix = "video_";
constexpr std::size_t kPaletteEntries = 256;
constexpr std::uint32_t kOpaque = 0xFF000000u;  // GStreamer's palette entries are ARGB
constexpr int kFallbackRate = 15;              // frames per second when the header gives none

using Streams = std::vector<DibStream>;

template <typename T>
void delete_data(gpointer data, GClosure*) {
  delete static_cast<T*>(data);
}

// The media framework's name for the stream's pixel layout; null when the masks are unusual.
const char* pixel_format(const DibStream& stream) {
  const auto masks_are = [&](std::uint32_t red, std::uint32_t green, std::uint32_t blue) {
    return stream.masks[0] == red && stream.masks[1] == green && stream.masks[2] == blue;
  };
  switch (stream.bit_count) {
    case 8: return "RGB8P";
    case 16:
      if (!stream.bitfields || masks_are(0x7C00, 0x03E0, 0x001F)) return "RGB15";
      return masks_are(0xF800, 0x07E0, 0x001F) ? "RGB16" : nullptr;
    case 24: return stream.bitfields ? nullptr : "BGR";
    case 32:
      if (!stream.bitfields || masks_are(0xFF0000, 0x00FF00, 0x0000FF)) return "BGRx";
      return masks_are(0x0000FF, 0x00FF00, 0xFF0000) ? "RGBx" : nullptr;
    default: return nullptr;
  }
}

// Always square pixels: the picture is stretched to its rectangle anyway.
GstCaps* stream_caps(const DibStream& stream, const char* format) {
  const int rate = stream.rate != 0 && stream.scale != 0 ? static_cast<int>(stream.rate) : kFallbackRate;
  const int scale = stream.rate != 0 && stream.scale != 0 ? static_cast<int>(stream.scale) : 1;
  return gst_caps_new_simple("video/x-raw", "format", G_TYPE_STRING, format, "width", G_TYPE_INT, stream.width,
                             "height", G_TYPE_INT, stream.rows(), "framerate", GST_TYPE_FRACTION, rate, scale,
                             "pixel-aspect-ratio", GST_TYPE_FRACTION, 1, 1, nullptr);
}

// What the frame probe needs of one stream.
struct FrameRepair {
  DibStream stream;
  GstMemory* palette = nullptr;  // 8 bits: all 256 entries, the missing ones black

  explicit FrameRepair(DibStream from) : stream(std::move(from)) {
    if (stream.bit_count != 8) return;
    auto* entries = static_cast<std::uint32_t*>(g_malloc0(kPaletteEntries * sizeof(std::uint32_t)));
    for (std::size_t i = 0; i < kPaletteEntries; ++i)
      entries[i] = kOpaque | (i < stream.palette.size() ? stream.palette[i] : 0);
    palette = gst_memory_new_wrapped(GST_MEMORY_FLAG_READONLY, entries, kPaletteEntries * sizeof(std::uint32_t), 0,
                                     kPaletteEntries * sizeof(std::uint32_t), entries, g_free);
  }
  ~FrameRepair() {
    if (palette != nullptr) gst_memory_unref(palette);
  }
  FrameRepair(const FrameRepair&) = delete;
  FrameRepair& operator=(const FrameRepair&) = delete;
};

// A copy of the frame with rows of stride bytes, top row first, from rows of row_bytes as stored.
GstBuffer* rebuild_rows(GstBuffer* in, const DibStream& stream, std::size_t row_bytes, bool bottom_up) {
  const std::size_t rows = static_cast<std::size_t>(stream.rows());
  const std::size_t stride = stream.stride();
  const std::size_t copied = std::min(row_bytes, stride);
  GstBuffer* out = gst_buffer_new_allocate(nullptr, stride * rows, nullptr);
  gst_buffer_copy_into(out, in, static_cast<GstBufferCopyFlags>(GST_BUFFER_COPY_FLAGS | GST_BUFFER_COPY_TIMESTAMPS),
                       0, static_cast<gsize>(-1));
  GstMapInfo from;
  GstMapInfo to;
  if (gst_buffer_map(in, &from, GST_MAP_READ)) {
    if (gst_buffer_map(out, &to, GST_MAP_WRITE)) {
      for (std::size_t row = 0; row < rows; ++row) {
        const std::size_t source = bottom_up ? rows - 1 - row : row;
        std::memcpy(to.data + row * stride, from.data + source * row_bytes, copied);
        std::memset(to.data + row * stride + copied, 0, stride - copied);
      }
      gst_buffer_unmap(out, &to);
    }
    gst_buffer_unmap(in, &from);
  }
  return out;
}

GstPadProbeReturn repair_frame(GstPad*, GstPadProbeInfo* info, gpointer data) {
  const auto& repair = *static_cast<const FrameRepair*>(data);
  const DibStream& stream = repair.stream;
  GstBuffer* buffer = GST_PAD_PROBE_INFO_BUFFER(info);
  const std::size_t rows = static_cast<std::size_t>(stream.rows());
  const std::size_t frame = stream.stride() * rows;
  gsize size = gst_buffer_get_size(buffer);
  // The reader's own palette after the pixels, if it attached one, is replaced.
  if (repair.palette != nullptr && size >= frame + gst_memory_get_sizes(repair.palette, nullptr, nullptr))
    size = frame;
  // An empty chunk repeats the previous picture, and a short one cannot be drawn: dropped.
  if (size < stream.packed_row() * rows) return GST_PAD_PROBE_DROP;
  // The reader turns bottom-up rows itself, but only plain BI_RGB frames of full size.
  const bool unpadded = size < frame;
  const bool bottom_up = !stream.top_down() && (unpadded || stream.bitfields);
  GstBuffer* out = nullptr;
  if (unpadded || bottom_up)
    out = rebuild_rows(buffer, stream, unpadded ? stream.packed_row() : stream.stride(), bottom_up);
  else if (repair.palette != nullptr)
    out = gst_buffer_copy_region(buffer, GST_BUFFER_COPY_ALL, 0, frame);
  if (out == nullptr) return GST_PAD_PROBE_OK;
  if (repair.palette != nullptr) gst_buffer_append_memory(out, gst_memory_ref(repair.palette));
  gst_buffer_unref(buffer);
  GST_PAD_PROBE_INFO_DATA(info) = out;
  return GST_PAD_PROBE_OK;
}

// Runs before the decoding bin looks at the new pad, so it sees the caps set here.
void on_reader_pad(GstElement*, GstPad* pad, gpointer data) {
  const auto& streams = *static_cast<const Streams*>(data);
  gchar* name = gst_pad_get_name(pad);
  const std::string_view pad_name = name != nullptr ? name : "";
  unsigned index = 0;
  const bool video = pad_name.substr(0, kVideoPadPrefix.size()) == kVideoPadPrefix &&
                     std::sscanf(name + kVideoPadPrefix.size(), "%u", &index) == 1;
  g_free(name);
  if (!video) return;
  for (const DibStream& stream : streams) {
    if (stream.video_index != index) continue;
    const char* format = pixel_format(stream);
    if (format == nullptr) return;
    // The pad is not linked yet: the caps event stays on it as its current caps.
    GstCaps* caps = stream_caps(stream, format);
    gst_pad_push_event(pad, gst_event_new_caps(caps));
    gst_caps_unref(caps);
    gst_pad_add_probe(pad, GST_PAD_PROBE_TYPE_BUFFER, &repair_frame, new FrameRepair(stream),
                      [](gpointer repair) { delete static_cast<FrameRepair*>(repair); });
    return;
  }
}

void on_element_setup(GstElement*, GstElement* element, gpointer data) {
  GstElementFactory* factory = gst_element_get_factory(element);
  if (factory == nullptr || kAviReader != gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory))) return;
  g_signal_connect_data(element, "pad-added", G_CALLBACK(&on_reader_pad),
                        new Streams(*static_cast<const Streams*>(data)), &delete_data<Streams>, GConnectFlags{});
}

}  // namespace

void repair_dib_streams(GstElement* playbin, const std::vector<DibStream>& streams) {
  if (streams.empty()) return;
  g_signal_connect_data(playbin, "element-setup", G_CALLBACK(&on_element_setup), new Streams(streams),
                        &delete_data<Streams>, GConnectFlags{});
}

}  // namespace winmm
