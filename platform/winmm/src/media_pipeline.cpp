#include "media_pipeline.hpp"

#include <gst/gst.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>

#include <initializer_list>

namespace winmm {
namespace {

// playbin "flags": video, audio and software volume; no subtitles.
constexpr guint kPlayFlagVideo = 1u << 0;
constexpr guint kPlayFlagAudio = 1u << 1;
constexpr guint kPlayFlagSoftVolume = 1u << 4;
constexpr guint kPlayFlags = kPlayFlagVideo | kPlayFlagAudio | kPlayFlagSoftVolume;

// Bound for waits on state changes, so a stuck pipeline never hangs the caller.
constexpr GstClockTime kStateWait = 2 * GST_SECOND;

GstElement* make_element(const char* factory) { return gst_element_factory_make(factory, nullptr); }

void drop_elements(std::initializer_list<GstElement*> elements) {
  for (GstElement* element : elements)
    if (element != nullptr) gst_object_unref(gst_object_ref_sink(element));
}

// Links the elements in a row inside a new bin whose "sink" pad feeds the first.
GstElement* chain_in_bin(std::initializer_list<GstElement*> elements) {
  GstElement* bin = gst_bin_new(nullptr);
  GstElement* previous = nullptr;
  for (GstElement* element : elements) {
    gst_bin_add(GST_BIN(bin), element);
    if (previous != nullptr) gst_element_link(previous, element);
    previous = element;
  }
  GstPad* input = gst_element_get_static_pad(*elements.begin(), "sink");
  gst_element_add_pad(bin, gst_ghost_pad_new("sink", input));
  gst_object_unref(input);
  return bin;
}

// A sink that keeps time but shows/plays nothing.
GstElement* make_silent_sink() {
  GstElement* sink = make_element("fakesink");
  if (sink != nullptr) g_object_set(sink, "sync", TRUE, nullptr);
  return sink;
}

// Decoded pictures into a silent sink: the raw-video filter makes playbin
// decode, so frame timing and the picture format match a visible run.
GstElement* make_silent_video_sink() {
  GstElement* filter = make_element("capsfilter");
  GstElement* sink = make_silent_sink();
  if (filter == nullptr || sink == nullptr) {
    drop_elements({filter, sink});
    return nullptr;
  }
  GstCaps* raw = gst_caps_new_empty_simple("video/x-raw");
  g_object_set(filter, "caps", raw, nullptr);
  gst_caps_unref(raw);
  return chain_in_bin({filter, sink});
}

// The default audio output, or a silent sink when no output can be opened.
// Both come back floating.
GstElement* make_audio_sink() {
  GstElement* sink = make_element("autoaudiosink");
  if (sink != nullptr) {
    const bool usable = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    gst_element_set_state(sink, GST_STATE_NULL);
    if (usable) return sink;
    drop_elements({sink});
  }
  return make_silent_sink();
}

struct VideoBranch {
  GstElement* bin = nullptr;   // what playbin gets as its video sink
  GstElement* sink = nullptr;  // the element drawing into the window, if any
};

// videoconvert ! videoscale ! ximagesink, drawing into target. The sink asks
// upstream for pictures of its window's size, so videoscale fits the picture
// to whatever rectangle the window has.
VideoBranch make_window_branch(const VideoTarget& target) {
  VideoBranch branch;
  GstElement* convert = make_element("videoconvert");
  GstElement* scale = make_element("videoscale");
  GstElement* sink = make_element("ximagesink");
  if (convert == nullptr || scale == nullptr || sink == nullptr) {
    drop_elements({convert, scale, sink});
    return branch;
  }
  if (!target.display.empty()) g_object_set(sink, "display", target.display.c_str(), nullptr);
  g_object_set(sink, "force-aspect-ratio", FALSE, nullptr);
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), target.window);
  branch.bin = chain_in_bin({convert, scale, sink});
  branch.sink = sink;
  return branch;
}

}  // namespace

MediaPipeline::MediaPipeline(GstElement* playbin, GstElement* overlay_sink)
    : playbin_(playbin), overlay_sink_(overlay_sink) {}

MediaPipeline::~MediaPipeline() {
  gst_element_set_state(playbin_, GST_STATE_NULL);
  gst_object_unref(playbin_);
}

MciError MediaPipeline::create(const std::string& path, const VideoTarget& target,
                               std::unique_ptr<MediaPipeline>& out) {
  const std::unique_ptr<gchar, decltype(&g_free)> uri(gst_filename_to_uri(path.c_str(), nullptr), &g_free);
  if (!uri) return MCIERR_INVALID_FILE;
  const VideoBranch video = target.window != 0 ? make_window_branch(target) : VideoBranch{make_silent_video_sink()};
  GstElement* audio = make_audio_sink();
  GstElement* playbin = make_element("playbin");
  if (video.bin == nullptr || audio == nullptr || playbin == nullptr) {
    drop_elements({video.bin, audio, playbin});
    return MCIERR_CANNOT_LOAD_DRIVER;
  }
  gst_object_ref_sink(playbin);
  // playbin takes the floating sinks.
  g_object_set(playbin, "uri", uri.get(), "flags", kPlayFlags, "video-sink", video.bin, "audio-sink", audio,
               nullptr);
  out.reset(new MediaPipeline(playbin, video.sink));
  return kOk;
}

MciError MediaPipeline::preroll() {
  if (gst_element_set_state(playbin_, GST_STATE_PAUSED) == GST_STATE_CHANGE_FAILURE)
    return MCIERR_INVALID_FILE;
  const GstStateChangeReturn result = gst_element_get_state(playbin_, nullptr, nullptr, kStateWait);
  if (result == GST_STATE_CHANGE_FAILURE) return MCIERR_INVALID_FILE;
  ready_ = result != GST_STATE_CHANGE_ASYNC;
  return kOk;
}

void MediaPipeline::play() { gst_element_set_state(playbin_, GST_STATE_PLAYING); }

void MediaPipeline::pause() { gst_element_set_state(playbin_, GST_STATE_PAUSED); }

bool MediaPipeline::seek(std::int64_t start_ns, std::int64_t stop_ns) {
  const auto flags = static_cast<GstSeekFlags>(GST_SEEK_FLAG_FLUSH | GST_SEEK_FLAG_ACCURATE);
  // An explicit "none" stop clears the limit of an earlier "play ... to".
  const gint64 stop = stop_ns == kNoStop ? static_cast<gint64>(GST_CLOCK_TIME_NONE) : stop_ns;
  if (!gst_element_seek(playbin_, 1.0, GST_FORMAT_TIME, flags, GST_SEEK_TYPE_SET, start_ns, GST_SEEK_TYPE_SET, stop))
    return false;
  gst_element_get_state(playbin_, nullptr, nullptr, kStateWait);
  return true;
}

std::optional<std::int64_t> MediaPipeline::position_ns() const {
  gint64 value = 0;
  if (!gst_element_query_position(playbin_, GST_FORMAT_TIME, &value) || value < 0) return std::nullopt;
  return value;
}

std::optional<std::int64_t> MediaPipeline::duration_ns() const {
  gint64 value = 0;
  if (!gst_element_query_duration(playbin_, GST_FORMAT_TIME, &value) || value < 0) return std::nullopt;
  return value;
}

std::optional<VideoFormat> MediaPipeline::video_format() const {
  GstPad* pad = nullptr;
  constexpr gint kFirstStream = 0;
  g_signal_emit_by_name(playbin_, "get-video-pad", kFirstStream, &pad);
  if (pad == nullptr) return std::nullopt;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  gst_object_unref(pad);
  if (caps == nullptr) return std::nullopt;
  GstVideoInfo info;
  const bool parsed = gst_video_info_from_caps(&info, caps);
  gst_caps_unref(caps);
  if (!parsed) return std::nullopt;
  return VideoFormat{GST_VIDEO_INFO_WIDTH(&info), GST_VIDEO_INFO_HEIGHT(&info), GST_VIDEO_INFO_FPS_N(&info),
                     GST_VIDEO_INFO_FPS_D(&info)};
}

void MediaPipeline::redraw() {
  if (overlay_sink_ != nullptr) gst_video_overlay_expose(GST_VIDEO_OVERLAY(overlay_sink_));
}

BusNews MediaPipeline::drain_bus() {
  BusNews news;
  GstBus* bus = gst_element_get_bus(playbin_);
  const auto wanted = static_cast<GstMessageType>(GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE);
  while (GstMessage* message = gst_bus_pop_filtered(bus, wanted)) {
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_EOS: news.end_of_stream = true; break;
      case GST_MESSAGE_ERROR: news.error = true; break;
      case GST_MESSAGE_ASYNC_DONE: news.prerolled = true; break;
      default: break;
    }
    gst_message_unref(message);
  }
  gst_object_unref(bus);
  if (news.prerolled) ready_ = true;
  return news;
}

}  // namespace winmm
