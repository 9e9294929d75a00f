/*
 * Carries out commands on one open file by driving a GStreamer pipeline and an optional video
 * window, and keeps the state the pipeline does not report itself, such as mode, end of file and
 * stop limit. open() creates the window, then the pipeline that draws into it, then prerolls.
 * After that poll() turns bus news into mode changes and queued notifications, so the state is as
 * fresh as the last poll. Positions travel in nanoseconds and are converted where commands enter
 * and replies leave. A file that cannot be decoded leaves a failed device: play, pause, stop,
 * seek, step and cue refuse, while queries still answer.
 */
#include "media_device.hpp"

#include <algorithm>
#include <cstdio>
#include <filesystem>

namespace winmm {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr Rect kProvisionalRect{0, 0, 1, 1};  // until the picture size is known
constexpr double kFullVolume = 1000;          // "setaudio volume" scale
constexpr std::int64_t kFrameRateScale = 1000;  // "status frame rate" is frames per 1000 s
constexpr const char* kProductName = "QV multimedia player (GStreamer)";
constexpr const char* kVersion = "1.1";

const char* bool_text(bool value) { return value ? "true" : "false"; }

const char* mode_text(Mode mode) {
  switch (mode) {
    case Mode::NotReady: return "not ready";
    case Mode::Stopped: return "stopped";
    case Mode::Playing: return "playing";
    case Mode::Paused: return "paused";
  }
  // Reached if mode holds a value outside the enum, so that the function still returns text.
  return "not ready";
}

std::string rect_text(const Rect& rect) {
  // A 64-bit number takes at most 20 characters, so four of them, three spaces and the terminator
  // need 84 bytes.
  char text[96];
  std::snprintf(text, sizeof text, "%lld %lld %lld %lld", static_cast<long long>(rect.x),
                static_cast<long long>(rect.y), static_cast<long long>(rect.width),
                static_cast<long long>(rect.height));
  return text;
}

// The error_code overload makes an unreadable path count as missing instead of throwing.
// Directories are refused too.
bool file_exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

MediaDevice::MediaDevice(std::string name, std::string element, unsigned id, DeviceType type)
    : name_(std::move(name)), element_(std::move(element)), id_(id), type_(type) {}

MediaDevice::~MediaDevice() { end_pending_notification(kNotifyAborted); }

// out is assigned on success alone; on an early return the local device is destroyed together with
// its window and pipeline.
MciError MediaDevice::open(const OpenArgs& args, DeviceType type, const std::string& name, unsigned id,
                           std::function<void()> on_news, std::unique_ptr<MediaDevice>& out) {
  if (!file_exists(args.element)) return MCIERR_FILE_NOT_FOUND;
  std::unique_ptr<MediaDevice> device(new MediaDevice(name, args.element, id, type));
  VideoTarget target;
  // A parent of 0 counts as no parent. Such a device, or one without video commands, has no
  // window_, which is why later code tests it before use.
  if (args.parent.value_or(0) != 0 && has_video_commands(type)) {
    const MciError error = create_video_window(*args.parent, kProvisionalRect, device->window_);
    if (error != kOk) return error;
    target.window = device->window_->render_target();
    target.display = device->window_->display_name();
  }
  if (const MciError error = MediaPipeline::create(args.element, target, std::move(on_news), device->pipeline_);
      error != kOk)
    return error;
  // Preroll fails in two degrees: error means the file is no usable media and ends the open, while
  // failure is a text that keeps the device in the failed state.
  const PrerollResult preroll = device->pipeline_->preroll();
  if (preroll.error != kOk) return preroll.error;
  if (!preroll.failure.empty()) device->fail(preroll.failure);
  // Takes in the preroll result at once, so a ready file is already Stopped and its picture size
  // known when open() returns. After fail() this does nothing.
  device->poll();
  out = std::move(device);
  return kOk;
}

// A file that opened but cannot be decoded keeps its device, so that the
// program can still place the window, which says why instead of staying black.
void MediaDevice::fail(const std::string& why) {
  // Shows the bare file name, so "/media/clip.avi" gives "Cannot play clip.avi: " followed by the
  // reason. A non-empty failure_ is also the flag that marks the device as failed.
  failure_ = "Cannot play " + std::filesystem::path(element_).filename().string() + ": " + why;
  pipeline_->shut_down();
  mode_ = Mode::NotReady;
  if (window_) window_->show_message(failure_);
}

// Also brings the window up so that the failure message can be seen, unless the program hid it.
MciError MediaDevice::refuse_if_failed() {
  if (failure_.empty()) return kOk;
  if (window_ && !window_hidden_) window_->show(true);
  return MCIERR_INVALID_FILE;
}

void MediaDevice::poll() {
  if (!failure_.empty()) return;
  // Drained first because the bus news can make the pipeline ready, which the next two lines test.
  const BusNews news = pipeline_->drain_bus();
  // The format may still be missing when the pipeline is ready, or the file may have no picture,
  // so this is retried on later polls until it is found.
  if (pipeline_->ready() && !format_) learn_video_format();
  // A play() given before the pipeline was ready has already set Playing, and that must not be
  // turned back to Stopped.
  if (mode_ == Mode::NotReady && pipeline_->ready()) mode_ = Mode::Stopped;
  // Tested before the end of stream: if one drain brings both, the waiting window hears of a
  // failure, not a success.
  if (news.error) {
    end_pending_notification(kNotifyFailure);
    fail(news.failure);
    return;
  }
  if (news.end_of_stream) {
    pipeline_->pause();
    mode_ = Mode::Stopped;
    // The stream also ends at the stop position of a "play ... to", which is not the end of the
    // file. at_end_ then stays false and the position comes from the pipeline.
    at_end_ = !stop_limited_;
    end_pending_notification(kNotifySuccessful);
  }
}

// Clearing pending_ makes a second call do nothing, so one play gets one result.
void MediaDevice::end_pending_notification(unsigned code) {
  if (!pending_) return;
  outbox_.push_back(Notification{*pending_, code, id_});
  pending_.reset();
  pending_to_.reset();
}

// Replaces a notification that is still pending without reporting it; call
// end_pending_notification() first if its window must hear the outcome.
void MediaDevice::set_pending_notification(std::uintptr_t window, std::optional<std::int64_t> to) {
  pending_ = window;
  pending_to_ = to;
}

void MediaDevice::notify_now(std::uintptr_t window, unsigned code) {
  outbox_.push_back(Notification{window, code, id_});
}

// Appends without clearing out, so one vector can collect from several devices.
void MediaDevice::take_notifications(std::vector<Notification>& out) {
  out.insert(out.end(), outbox_.begin(), outbox_.end());
  outbox_.clear();
}

void MediaDevice::learn_video_format() {
  format_ = pipeline_->video_format();
  if (!format_) return;
  natural_ = Rect{0, 0, format_->width, format_->height};
  // A rectangle given by "put window" before the size was known wins over the natural size.
  if (!window_placed_) window_rect_ = natural_;
  apply_geometry();
}

// Frames count as milliseconds while the frame rate is unknown. Multiplying before dividing keeps
// precision: at 30000/1001 frames per second, frame 1 becomes 33366666 ns.
std::int64_t MediaDevice::to_ns(std::int64_t value) const {
  if (time_format_ == TimeFormat::Milliseconds || !format_ || format_->rate_numerator <= 0)
    return value * kNsPerMs;
  return value * kNsPerSecond * format_->rate_denominator / format_->rate_numerator;
}

// Rounds to the nearest unit to undo the truncation in to_ns(): 33366666 ns at 30000/1001 gives
// frame 1 again, where plain division would give 0.
std::int64_t MediaDevice::from_ns(std::int64_t ns) const {
  if (time_format_ == TimeFormat::Milliseconds || !format_ || format_->rate_numerator <= 0)
    return (ns + kNsPerMs / 2) / kNsPerMs;
  const std::int64_t per_second = kNsPerSecond * format_->rate_denominator;
  return (ns * format_->rate_numerator + per_second / 2) / per_second;
}

// An unknown duration counts as 0, so the range checks then refuse positions beyond the start.
std::int64_t MediaDevice::length_ns() const { return pipeline_->duration_ns().value_or(0); }

std::int64_t MediaDevice::current_ns() const {
  // After playing out, the position equals the length exactly, whatever the pipeline last
  // reported.
  if (at_end_) return length_ns();
  return pipeline_->position_ns().value_or(0);
}

MciError MediaDevice::play(std::optional<std::int64_t> from, std::optional<std::int64_t> to) {
  if (const MciError error = refuse_if_failed(); error != kOk) return error;
  // An earlier stop limit stays in the pipeline until a seek replaces it, so a plain play after
  // "play ... to" must seek as well. Without these reasons play may start before the pipeline is
  // ready.
  const bool needs_seek = from || to || stop_limited_;
  if (needs_seek && !pipeline_->ready()) return MCIERR_DEVICE_NOT_READY;
  const std::int64_t length = length_ns();
  const std::int64_t start_ns = from ? to_ns(*from) : current_ns();
  const std::int64_t stop_ns = to ? to_ns(*to) : MediaPipeline::kNoStop;
  // Checked before anything changes. With a length of 10000 ms, "from 10000" passes, but "from
  // 4000 to 3000" is out of range.
  if (start_ns > length || (to && (stop_ns > length || stop_ns < start_ns))) return MCIERR_OUTOFRANGE;
  if (at_end_ && !from) return kOk;  // nothing left to play
  if (needs_seek && !pipeline_->seek(start_ns, stop_ns)) return MCIERR_DRIVER;
  // Tells poll() how to read the next end of stream, and the next play() that a limit must be
  // cleared.
  stop_limited_ = to.has_value();
  at_end_ = false;
  if (window_ && !window_hidden_ && video_on_) window_->show(true);
  pipeline_->play();
  mode_ = Mode::Playing;
  return kOk;
}

MciError MediaDevice::pause() {
  if (const MciError error = refuse_if_failed(); error != kOk) return error;
  if (mode_ == Mode::NotReady) return MCIERR_DEVICE_NOT_READY;
  pipeline_->pause();
  mode_ = Mode::Paused;
  return kOk;
}

// A failed device is NotReady, so it gets kOk here rather than the refusal the other playback
// commands give.
MciError MediaDevice::resume() {
  if (mode_ != Mode::Paused) return kOk;  // resuming a device that is not paused changes nothing
  pipeline_->play();
  mode_ = Mode::Playing;
  return kOk;
}

MciError MediaDevice::stop() {
  if (const MciError error = refuse_if_failed(); error != kOk) return error;
  if (mode_ == Mode::NotReady) return MCIERR_DEVICE_NOT_READY;
  // Pausing instead of shutting down keeps the position, so a play without "from" continues there.
  pipeline_->pause();
  mode_ = Mode::Stopped;
  return kOk;
}

MciError MediaDevice::seek(SeekTarget target, std::int64_t position) {
  if (const MciError error = refuse_if_failed(); error != kOk) return error;
  if (!pipeline_->ready()) return MCIERR_DEVICE_NOT_READY;
  const std::int64_t length = length_ns();
  std::int64_t target_ns = 0;
  if (target == SeekTarget::End) target_ns = length;
  if (target == SeekTarget::Position) target_ns = to_ns(position);
  if (target_ns > length) return MCIERR_OUTOFRANGE;
  // Paused before seeking so that playback does not run on from the new position.
  pipeline_->pause();
  if (!pipeline_->seek(target_ns, MediaPipeline::kNoStop)) return MCIERR_DRIVER;
  stop_limited_ = false;
  // Makes the position read as the full length, and a play without "from" finds nothing left to
  // play.
  at_end_ = target == SeekTarget::End;
  mode_ = Mode::Stopped;
  return kOk;
}

MciError MediaDevice::step(std::int64_t frames) {
  if (const MciError error = refuse_if_failed(); error != kOk) return error;
  if (!has_video_commands(type_)) return MCIERR_UNRECOGNIZED_COMMAND;
  if (!pipeline_->ready() || !format_ || format_->rate_numerator <= 0) return MCIERR_DEVICE_NOT_READY;
  const std::int64_t frame_ns = kNsPerSecond * format_->rate_denominator / format_->rate_numerator;
  // Negative frames step back. At 25 frames per second a frame is 40000000 ns, so 3 frames from 2
  // s lead to 2.12 s; the clamp stops at either end of the file.
  const std::int64_t target = std::clamp<std::int64_t>(current_ns() + frames * frame_ns, 0, length_ns());
  pipeline_->pause();
  if (!pipeline_->seek(target, MediaPipeline::kNoStop)) return MCIERR_DRIVER;
  stop_limited_ = false;
  at_end_ = target >= length_ns();
  mode_ = Mode::Paused;
  return kOk;
}

MciError MediaDevice::cue(std::optional<std::int64_t> to) {
  if (const MciError error = refuse_if_failed(); error != kOk) return error;
  if (!pipeline_->ready()) return MCIERR_DEVICE_NOT_READY;
  if (to) {
    const std::int64_t target = to_ns(*to);
    if (target > length_ns()) return MCIERR_OUTOFRANGE;
    pipeline_->pause();
    if (!pipeline_->seek(target, MediaPipeline::kNoStop)) return MCIERR_DRIVER;
    at_end_ = false;
    stop_limited_ = false;
  } else {
    pipeline_->pause();
  }
  // Cueing interrupts playback, but a Stopped or Paused device keeps its mode.
  mode_ = mode_ == Mode::Playing ? Mode::Paused : mode_;
  return kOk;
}

// Items that do not fit the device type, or are not known yet, return an error and leave reply
// untouched. Position and length use the current time format.
MciError MediaDevice::status(StatusItem item, std::string& reply) {
  const bool video = has_video_commands(type_);
  switch (item) {
    case StatusItem::Mode: reply = mode_text(mode_); break;
    case StatusItem::Position: reply = std::to_string(from_ns(current_ns())); break;
    case StatusItem::Length: reply = std::to_string(from_ns(length_ns())); break;
    case StatusItem::StartPosition: reply = "0"; break;
    case StatusItem::Ready: reply = bool_text(failure_.empty() && pipeline_->ready()); break;
    case StatusItem::MediaPresent: reply = "true"; break;
    case StatusItem::TimeFormat:
      reply = time_format_ == TimeFormat::Frames ? "frames" : "milliseconds";
      break;
    case StatusItem::Audio: reply = audio_on_ ? "on" : "off"; break;
    case StatusItem::Speed: reply = "1000"; break;
    case StatusItem::Volume:
      if (type_ == DeviceType::WaveAudio) return MCIERR_UNRECOGNIZED_KEYWORD;
      reply = std::to_string(volume_);
      break;
    case StatusItem::Video:
      if (!video) return MCIERR_UNRECOGNIZED_KEYWORD;
      reply = video_on_ ? "on" : "off";
      break;
    case StatusItem::WindowHandle:
      if (!video) return MCIERR_UNRECOGNIZED_KEYWORD;
      if (!window_) return MCIERR_NO_WINDOW;
      reply = std::to_string(window_->render_target());
      break;
    case StatusItem::FrameRate:
    case StatusItem::NominalFrameRate:
      if (!video) return MCIERR_UNRECOGNIZED_KEYWORD;
      if (!format_ || format_->rate_denominator <= 0) return MCIERR_DEVICE_NOT_READY;
      // Multiplied first to keep the fraction: 30000/1001 gives 29970, and 25/1 gives 25000.
      reply = std::to_string(kFrameRateScale * format_->rate_numerator / format_->rate_denominator);
      break;
    case StatusItem::Channels:
    case StatusItem::SamplesPerSecond: {
      if (type_ != DeviceType::WaveAudio) return MCIERR_UNRECOGNIZED_KEYWORD;
      const std::optional<AudioFormat> format = pipeline_->audio_format();
      if (!format) return MCIERR_DEVICE_NOT_READY;
      reply = std::to_string(item == StatusItem::Channels ? format->channels : format->rate);
      break;
    }
  }
  return kOk;
}

// Muting is separate from the level, so turning audio off and on again keeps the volume. A volume_
// of 500 becomes 0.5.
void MediaDevice::apply_volume() {
  pipeline_->set_muted(!audio_on_);
  pipeline_->set_volume(static_cast<double>(volume_) / kFullVolume);
}

MciError MediaDevice::set(const Command& command) {
  switch (command.set_item) {
    case SetItem::TimeFormat:
      if (command.time_format == TimeFormat::Frames && !has_video_commands(type_)) return MCIERR_BAD_TIME_FORMAT;
      time_format_ = command.time_format;
      return kOk;
    case SetItem::AudioOn:
    case SetItem::AudioOff: audio_on_ = command.set_item == SetItem::AudioOn; break;
    case SetItem::Volume: volume_ = command.volume; break;
    case SetItem::VideoOn:
    case SetItem::VideoOff:
      if (!has_video_commands(type_)) return MCIERR_UNRECOGNIZED_KEYWORD;
      video_on_ = command.set_item == SetItem::VideoOn;
      // Turning video on does not reveal a window that was hidden or whose device is not ready;
      // play() shows it later if allowed.
      if (window_) window_->show(video_on_ && !window_hidden_ && mode_ != Mode::NotReady);
      return kOk;
  }
  // The audio cases end here. A failed device just remembers the settings, as its pipeline is shut
  // down.
  if (failure_.empty()) apply_volume();
  return kOk;
}

MciError MediaDevice::capability(CapabilityItem item, std::string& reply) const {
  const bool video = has_video_commands(type_);
  switch (item) {
    case CapabilityItem::CanPlay:
    case CapabilityItem::CompoundDevice:
    case CapabilityItem::UsesFiles: reply = "true"; break;
    case CapabilityItem::CanEject:
    case CapabilityItem::CanRecord:
    case CapabilityItem::CanSave:
    case CapabilityItem::CanFreeze:
    case CapabilityItem::CanLock:
    case CapabilityItem::CanTest: reply = "false"; break;
    case CapabilityItem::CanReverse: reply = bool_text(video); break;  // by "step reverse"
    case CapabilityItem::CanStretch: reply = bool_text(video); break;
    case CapabilityItem::DeviceType: reply = device_type_name(type_); break;
    case CapabilityItem::HasAudio: reply = bool_text(failure_.empty() ? pipeline_->has_audio() : false); break;
    // A failed pipeline has no streams to count, so the answer comes from the device type, while
    // audio above is simply denied.
    case CapabilityItem::HasVideo: reply = bool_text(failure_.empty() ? pipeline_->has_video() : video); break;
    case CapabilityItem::Windows:
      if (!video) return MCIERR_UNRECOGNIZED_KEYWORD;
      reply = window_ ? "1" : "0";
      break;
  }
  return kOk;
}

MciError MediaDevice::info(InfoItem item, std::string& reply) const {
  switch (item) {
    case InfoItem::Product: reply = kProductName; break;
    case InfoItem::File: reply = element_; break;
    case InfoItem::Version: reply = kVersion; break;
    case InfoItem::WindowText:
      if (!has_video_commands(type_)) return MCIERR_UNRECOGNIZED_KEYWORD;
      reply = name_;
      break;
  }
  return kOk;
}

// Relative to the window, not its parent: a window at 100 50 sized 320 by 240 gives 0 0 320 240 by
// default.
Rect MediaDevice::destination() const {
  return destination_.value_or(Rect{0, 0, window_rect_.width, window_rect_.height});
}

void MediaDevice::apply_geometry() {
  if (!window_) return;
  const Rect target = destination();
  window_->place(window_rect_);
  window_->set_destination(target);
  // A paused or stopped pipeline delivers no new picture, so the current one must be redrawn to
  // fit the new rectangles.
  pipeline_->redraw();
}

// Leaving out rect restores the default: the natural size for the window, the whole window for the
// destination.
MciError MediaDevice::put(RectKind kind, const std::optional<Rect>& rect) {
  if (!has_video_commands(type_)) return MCIERR_UNRECOGNIZED_COMMAND;
  switch (kind) {
    case RectKind::Window:
      // Keeps learn_video_format() from replacing a rectangle the program chose.
      window_placed_ = rect.has_value();
      window_rect_ = rect.value_or(natural_);
      break;
    case RectKind::Destination: destination_ = rect; break;
    case RectKind::Source: return MCIERR_UNSUPPORTED_FUNCTION;
  }
  apply_geometry();
  return kOk;
}

MciError MediaDevice::where(RectKind kind, std::string& reply) const {
  if (!has_video_commands(type_)) return MCIERR_UNRECOGNIZED_COMMAND;
  switch (kind) {
    case RectKind::Window: reply = rect_text(window_rect_); break;
    case RectKind::Destination: reply = rect_text(destination()); break;
    // The source is the whole picture, since put() refuses to change it.
    case RectKind::Source: reply = rect_text(natural_); break;
  }
  return kOk;
}

void MediaDevice::show_window(bool visible) {
  // Remembered even without a window, and respected by play(), set() and refuse_if_failed() when
  // they would show it.
  window_hidden_ = !visible;
  if (window_) window_->show(visible);
}

}  // namespace winmm
