#include "media_device.hpp"

#include <cstdio>
#include <filesystem>

namespace winmm {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr Rect kProvisionalRect{0, 0, 1, 1};  // until the picture size is known

const char* mode_text(Mode mode) {
  switch (mode) {
    case Mode::NotReady: return "not ready";
    case Mode::Stopped: return "stopped";
    case Mode::Playing: return "playing";
    case Mode::Paused: return "paused";
  }
  return "not ready";
}

std::string rect_text(const Rect& rect) {
  char text[96];
  std::snprintf(text, sizeof text, "%lld %lld %lld %lld", static_cast<long long>(rect.x),
                static_cast<long long>(rect.y), static_cast<long long>(rect.width),
                static_cast<long long>(rect.height));
  return text;
}

bool file_exists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

MediaDevice::MediaDevice(std::string name, std::string element, unsigned id)
    : name_(std::move(name)), element_(std::move(element)), id_(id) {}

MciError MediaDevice::open(const OpenArgs& args, const std::string& name, unsigned id,
                           std::unique_ptr<MediaDevice>& out) {
  if (!file_exists(args.element)) return MCIERR_FILE_NOT_FOUND;
  std::unique_ptr<MediaDevice> device(new MediaDevice(name, args.element, id));
  VideoTarget target;
  if (args.parent.value_or(0) != 0) {
    const MciError error = create_video_window(*args.parent, kProvisionalRect, device->window_);
    if (error != kOk) return error;
    target.window = device->window_->render_target();
    target.display = device->window_->display_name();
  }
  if (const MciError error = MediaPipeline::create(args.element, target, device->pipeline_); error != kOk)
    return error;
  if (const MciError error = device->pipeline_->preroll(); error != kOk) return error;
  device->poll();
  out = std::move(device);
  return kOk;
}

void MediaDevice::poll() {
  const BusNews news = pipeline_->drain_bus();
  if (pipeline_->ready() && !format_) learn_video_format();
  if (mode_ == Mode::NotReady && pipeline_->ready()) mode_ = Mode::Stopped;
  if (news.end_of_stream || news.error) {
    pipeline_->pause();
    mode_ = Mode::Stopped;
    at_end_ = news.end_of_stream && !stop_limited_;
  }
}

void MediaDevice::learn_video_format() {
  format_ = pipeline_->video_format();
  if (!format_) return;
  natural_ = Rect{0, 0, format_->width, format_->height};
  if (!window_placed_) window_rect_ = natural_;
  apply_geometry();
}

std::int64_t MediaDevice::to_ns(std::int64_t value) const {
  if (time_format_ == TimeFormat::Milliseconds || !format_ || format_->rate_numerator <= 0)
    return value * kNsPerMs;
  return value * kNsPerSecond * format_->rate_denominator / format_->rate_numerator;
}

std::int64_t MediaDevice::from_ns(std::int64_t ns) const {
  if (time_format_ == TimeFormat::Milliseconds || !format_ || format_->rate_numerator <= 0)
    return (ns + kNsPerMs / 2) / kNsPerMs;
  const std::int64_t per_second = kNsPerSecond * format_->rate_denominator;
  return (ns * format_->rate_numerator + per_second / 2) / per_second;
}

std::int64_t MediaDevice::length_ns() const { return pipeline_->duration_ns().value_or(0); }

std::int64_t MediaDevice::current_ns() const {
  if (at_end_) return length_ns();
  return pipeline_->position_ns().value_or(0);
}

MciError MediaDevice::play(std::optional<std::int64_t> from, std::optional<std::int64_t> to) {
  const bool needs_seek = from || to || stop_limited_;
  if (needs_seek && !pipeline_->ready()) return MCIERR_DEVICE_NOT_READY;
  const std::int64_t length = length_ns();
  const std::int64_t start_ns = from ? to_ns(*from) : current_ns();
  const std::int64_t stop_ns = to ? to_ns(*to) : MediaPipeline::kNoStop;
  if (start_ns > length || (to && (stop_ns > length || stop_ns < start_ns))) return MCIERR_OUTOFRANGE;
  if (at_end_ && !from) return kOk;  // nothing left to play
  if (needs_seek && !pipeline_->seek(start_ns, stop_ns)) return MCIERR_DRIVER;
  stop_limited_ = to.has_value();
  at_end_ = false;
  if (window_ && !window_hidden_) window_->show(true);
  pipeline_->play();
  mode_ = Mode::Playing;
  return kOk;
}

MciError MediaDevice::pause() {
  if (mode_ == Mode::NotReady) return MCIERR_DEVICE_NOT_READY;
  pipeline_->pause();
  mode_ = Mode::Paused;
  return kOk;
}

MciError MediaDevice::resume() {
  if (mode_ != Mode::Paused) return kOk;  // resuming a device that is not paused changes nothing
  pipeline_->play();
  mode_ = Mode::Playing;
  return kOk;
}

MciError MediaDevice::stop() {
  if (mode_ == Mode::NotReady) return MCIERR_DEVICE_NOT_READY;
  pipeline_->pause();
  mode_ = Mode::Stopped;
  return kOk;
}

MciError MediaDevice::seek(SeekTarget target, std::int64_t position) {
  if (!pipeline_->ready()) return MCIERR_DEVICE_NOT_READY;
  const std::int64_t length = length_ns();
  std::int64_t target_ns = 0;
  if (target == SeekTarget::End) target_ns = length;
  if (target == SeekTarget::Position) target_ns = to_ns(position);
  if (target_ns > length) return MCIERR_OUTOFRANGE;
  pipeline_->pause();
  if (!pipeline_->seek(target_ns, MediaPipeline::kNoStop)) return MCIERR_DRIVER;
  stop_limited_ = false;
  at_end_ = target == SeekTarget::End;
  mode_ = Mode::Stopped;
  return kOk;
}

MciError MediaDevice::status(StatusItem item, std::string& reply) {
  switch (item) {
    case StatusItem::Mode: reply = mode_text(mode_); break;
    case StatusItem::Position: reply = std::to_string(from_ns(current_ns())); break;
    case StatusItem::Length: reply = std::to_string(from_ns(length_ns())); break;
    case StatusItem::Ready: reply = pipeline_->ready() ? "true" : "false"; break;
    case StatusItem::TimeFormat:
      reply = time_format_ == TimeFormat::Frames ? "frames" : "milliseconds";
      break;
  }
  return kOk;
}

Rect MediaDevice::destination() const {
  return destination_.value_or(Rect{0, 0, window_rect_.width, window_rect_.height});
}

void MediaDevice::apply_geometry() {
  if (!window_) return;
  const Rect target = destination();
  window_->place(window_rect_);
  window_->set_destination(target);
  pipeline_->redraw();
}

MciError MediaDevice::put(RectKind kind, const std::optional<Rect>& rect) {
  switch (kind) {
    case RectKind::Window:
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
  switch (kind) {
    case RectKind::Window: reply = rect_text(window_rect_); break;
    case RectKind::Destination: reply = rect_text(destination()); break;
    case RectKind::Source: reply = rect_text(natural_); break;
  }
  return kOk;
}

void MediaDevice::show_window(bool visible) {
  window_hidden_ = !visible;
  if (window_) window_->show(visible);
}

}  // namespace winmm
