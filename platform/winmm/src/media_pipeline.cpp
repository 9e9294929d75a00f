#include "media_pipeline.hpp"

#include <gst/gst.h>
#include <gst/video/video.h>
#include <gst/video/videooverlay.h>
#include <gst/pbutils/missing-plugins.h>
#include <gst/audio/audio.h>

#include <initializer_list>

#include "avi_header.hpp"
#include "dib_frames.hpp"

namespace winmm {
namespace {

// playbin "flags": video, audio and software volume; no subtitles. Native video: the
// pictures go to the video sink as decoded, without the converter and scaler playbin would
// put in front of it, whose scaler keeps the picture's shape by adding borders.
constexpr guint kPlayFlagVideo = 1u << 0;
constexpr guint kPlayFlagAudio = 1u << 1;
constexpr guint kPlayFlagSoftVolume = 1u << 4;
constexpr guint kPlayFlagNativeVideo = 1u << 6;
constexpr guint kPlayFlags = kPlayFlagVideo | kPlayFlagAudio | kPlayFlagSoftVolume | kPlayFlagNativeVideo;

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

bool chose_fake_sink(GstElement* automatic) {
  bool fake = false;
  GstIterator* children = gst_bin_iterate_elements(GST_BIN(automatic));
  GValue item = G_VALUE_INIT;
  while (gst_iterator_next(children, &item) == GST_ITERATOR_OK) {
    GstElementFactory* factory = gst_element_get_factory(GST_ELEMENT(g_value_get_object(&item)));
    const gchar* name = factory != nullptr ? gst_plugin_feature_get_name(GST_PLUGIN_FEATURE(factory)) : "";
    fake = fake || g_str_has_prefix(name, "fake");
    g_value_reset(&item);
  }
  g_value_unset(&item);
  gst_iterator_free(children);
  return fake;
}

// The default audio output, or a silent sink when no output can be opened
// (discarded is set then). Both come back floating.
GstElement* make_audio_sink(bool& discarded) {
  GstElement* sink = make_element("autoaudiosink");
  discarded = false;
  if (sink != nullptr) {
    const bool usable = gst_element_set_state(sink, GST_STATE_READY) != GST_STATE_CHANGE_FAILURE;
    // With no device at all it settles on a fake sink of its own.
    discarded = usable && chose_fake_sink(sink);
    gst_element_set_state(sink, GST_STATE_NULL);
    if (usable) return sink;
    drop_elements({sink});
  }
  discarded = true;
  return make_silent_sink();
}

// Runs on the posting thread; only wakes whoever waits for the device.
GstBusSyncReply forward_news(GstBus*, GstMessage* message, gpointer data) {
  constexpr auto kNews = GST_MESSAGE_EOS | GST_MESSAGE_ERROR | GST_MESSAGE_ASYNC_DONE;
  if ((GST_MESSAGE_TYPE(message) & kNews) != 0) (*static_cast<std::function<void()>*>(data))();
  return GST_BUS_PASS;
}

// A file that typefinding or the container reader rejects is no media at all.
bool is_not_media(const GError* error) {
  return error->domain == GST_STREAM_ERROR &&
         (error->code == GST_STREAM_ERROR_TYPE_NOT_FOUND || error->code == GST_STREAM_ERROR_WRONG_TYPE);
}

std::string missing_decoder_text(GstMessage* message) {
  const std::unique_ptr<gchar, decltype(&g_free)> what(gst_missing_plugin_message_get_description(message),
                                                       &g_free);
  return std::string("no decoder: ") + (what ? what.get() : "unknown format");
}

std::string error_text(GstMessage* message, bool& not_media) {
  GError* error = nullptr;
  gst_message_parse_error(message, &error, nullptr);
  std::string text = error != nullptr ? error->message : "unknown error";
  not_media = error != nullptr && is_not_media(error);
  g_clear_error(&error);
  return text;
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
  // The picture fills the destination exactly, whatever its shape.
  g_object_set(scale, "add-borders", FALSE, nullptr);
  g_object_set(sink, "force-aspect-ratio", FALSE, nullptr);
  gst_video_overlay_set_window_handle(GST_VIDEO_OVERLAY(sink), target.window);
  branch.bin = chain_in_bin({convert, scale, sink});
  branch.sink = sink;
  return branch;
}

}  // namespace

MediaPipeline::MediaPipeline(GstElement* playbin, GstElement* overlay_sink, std::function<void()> on_news)
    : playbin_(playbin), overlay_sink_(overlay_sink), on_news_(std::move(on_news)) {
  GstBus* bus = gst_element_get_bus(playbin_);
  gst_bus_set_sync_handler(bus, &forward_news, &on_news_, nullptr);
  gst_object_unref(bus);
}

MediaPipeline::~MediaPipeline() {
  gst_element_set_state(playbin_, GST_STATE_NULL);
  GstBus* bus = gst_element_get_bus(playbin_);
  gst_bus_set_sync_handler(bus, nullptr, nullptr, nullptr);
  gst_object_unref(bus);
  gst_object_unref(playbin_);
}

MciError MediaPipeline::create(const std::string& path, const VideoTarget& target, std::function<void()> on_news,
                               std::unique_ptr<MediaPipeline>& out) {
  const std::unique_ptr<gchar, decltype(&g_free)> uri(gst_filename_to_uri(path.c_str(), nullptr), &g_free);
  if (!uri) return MCIERR_INVALID_FILE;
  const VideoBranch video = target.window != 0 ? make_window_branch(target) : VideoBranch{make_silent_video_sink()};
  bool sound_discarded = false;
  GstElement* audio = make_audio_sink(sound_discarded);
  GstElement* playbin = make_element("playbin");
  if (video.bin == nullptr || audio == nullptr || playbin == nullptr) {
    drop_elements({video.bin, audio, playbin});
    return MCIERR_CANNOT_LOAD_DRIVER;
  }
  gst_object_ref_sink(playbin);
  // playbin takes the floating sinks.
  g_object_set(playbin, "uri", uri.get(), "flags", kPlayFlags, "video-sink", video.bin, "audio-sink", audio,
               nullptr);
  repair_dib_streams(playbin, read_dib_streams(path));
  out.reset(new MediaPipeline(playbin, video.sink, std::move(on_news)));
  out->sound_discarded_ = sound_discarded;
  return kOk;
}

PrerollResult MediaPipeline::preroll() {
  PrerollResult result;
  const bool started = gst_element_set_state(playbin_, GST_STATE_PAUSED) != GST_STATE_CHANGE_FAILURE;
  const GstStateChangeReturn state = started ? gst_element_get_state(playbin_, nullptr, nullptr, kStateWait)
                                             : GST_STATE_CHANGE_FAILURE;
  ready_ = state == GST_STATE_CHANGE_SUCCESS || state == GST_STATE_CHANGE_NO_PREROLL;
  // A stream without decoder is only reported on the bus: the rest still
  // prerolls, so look at the messages whatever the state says.
  GstBus* bus = gst_element_get_bus(playbin_);
  const auto wanted = static_cast<GstMessageType>(GST_MESSAGE_ERROR | GST_MESSAGE_ELEMENT);
  bool not_media = false;
  while (GstMessage* message = gst_bus_pop_filtered(bus, wanted)) {
    if (GST_MESSAGE_TYPE(message) == GST_MESSAGE_ERROR && result.failure.empty()) {
      result.failure = error_text(message, not_media);
    } else if (gst_is_missing_plugin_message(message)) {
      result.failure = missing_decoder_text(message);  // names what is missing: preferred
    }
    gst_message_unref(message);
  }
  gst_object_unref(bus);
  if (not_media || (state == GST_STATE_CHANGE_FAILURE && result.failure.empty())) {
    result.error = MCIERR_INVALID_FILE;
  }
  return result;
}

void MediaPipeline::play() { gst_element_set_state(playbin_, GST_STATE_PLAYING); }

void MediaPipeline::pause() { gst_element_set_state(playbin_, GST_STATE_PAUSED); }

void MediaPipeline::shut_down() {
  gst_element_set_state(playbin_, GST_STATE_NULL);
  ready_ = false;
}

bool MediaPipeline::has_audio() const {
  gint streams = 0;
  g_object_get(playbin_, "n-audio", &streams, nullptr);
  return streams > 0;
}

bool MediaPipeline::has_video() const {
  gint streams = 0;
  g_object_get(playbin_, "n-video", &streams, nullptr);
  return streams > 0;
}

void MediaPipeline::set_volume(double level) { g_object_set(playbin_, "volume", level, nullptr); }

void MediaPipeline::set_muted(bool muted) { g_object_set(playbin_, "mute", muted ? TRUE : FALSE, nullptr); }

std::optional<AudioFormat> MediaPipeline::audio_format() const {
  GstPad* pad = nullptr;
  constexpr gint kFirstStream = 0;
  g_signal_emit_by_name(playbin_, "get-audio-pad", kFirstStream, &pad);
  if (pad == nullptr) return std::nullopt;
  GstCaps* caps = gst_pad_get_current_caps(pad);
  gst_object_unref(pad);
  if (caps == nullptr) return std::nullopt;
  GstAudioInfo info;
  const bool parsed = gst_audio_info_from_caps(&info, caps);
  gst_caps_unref(caps);
  if (!parsed) return std::nullopt;
  return AudioFormat{GST_AUDIO_INFO_CHANNELS(&info), GST_AUDIO_INFO_RATE(&info)};
}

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
    bool not_media = false;
    switch (GST_MESSAGE_TYPE(message)) {
      case GST_MESSAGE_EOS: news.end_of_stream = true; break;
      case GST_MESSAGE_ERROR:
        news.error = true;
        if (news.failure.empty()) news.failure = error_text(message, not_media);
        break;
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
