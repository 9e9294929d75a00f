#include "media_device.h"

#include <cstdio>
#include <filesystem>

namespace winmm {
namespace {

constexpr std::int64_t kNsPerMs = 1'000'000;
constexpr std::int64_t kNsPerSecond = 1'000'000'000;
constexpr Rect kProvisionalRect{0, 0, 1, 1};  // until the picture size is known

const char* modeText(Mode mode) {
  switch (mode) {
    case Mode::NotReady: return "not ready";
    case Mode::Stopped: return "stopped";
    case Mode::Playing: return "playing";
    case Mode::Paused: return "paused";
  }
  return "not ready";
}

std::string rectText(const Rect& rect) {
  char text[96];
  std::snprintf(text, sizeof text, "%lld %lld %lld %lld", static_cast<long long>(rect.x),
                static_cast<long long>(rect.y), static_cast<long long>(rect.width),
                static_cast<long long>(rect.height));
  return text;
}

bool fileExists(const std::string& path) {
  std::error_code error;
  return std::filesystem::is_regular_file(path, error);
}

}  // namespace

MediaDevice::MediaDevice(std::string name, std::string element, unsigned id)
    : name_(std::move(name)), element_(std::move(element)), id_(id) {}

MciError MediaDevice::open(const OpenArgs& args, const std::string& name, unsigned id,
                           std::unique_ptr<MediaDevice>& out) {
  if (!fileExists(args.element)) return MCIERR_FILE_NOT_FOUND;
  std::unique_ptr<MediaDevice> device(new MediaDevice(name, args.element, id));
  VideoTarget target;
  if (args.parent.value_or(0) != 0) {
    const MciError error = createVideoWindow(*args.parent, kProvisionalRect, device->window_);
    if (error != kOk) return error;
    target.window = device->window_->renderTarget();
    target.display = device->window_->displayName();
  }
  if (const MciError error = MediaPipeline::create(args.element, target, device->pipeline_); error != kOk)
    return error;
  if (const MciError error = device->pipeline_->preroll(); error != kOk) return error;
  device->poll();
  out = std::move(device);
  return kOk;
}

void MediaDevice::poll() {
  const BusNews news = pipeline_->drainBus();
  if (pipeline_->ready() && !format_) learnVideoFormat();
  if (mode_ == Mode::NotReady && pipeline_->ready()) mode_ = Mode::Stopped;
  if (news.endOfStream || news.error) {
    pipeline_->pause();
    mode_ = Mode::Stopped;
    atEnd_ = news.endOfStream && !stopLimited_;
  }
}

void MediaDevice::learnVideoFormat() {
  format_ = pipeline_->videoFormat();
  if (!format_) return;
  natural_ = Rect{0, 0, format_->width, format_->height};
  if (!windowPlaced_) windowRect_ = natural_;
  applyGeometry();
}

std::int64_t MediaDevice::toNs(std::int64_t value) const {
  if (timeFormat_ == TimeFormat::Milliseconds || !format_ || format_->rateNumerator <= 0)
    return value * kNsPerMs;
  return value * kNsPerSecond * format_->rateDenominator / format_->rateNumerator;
}

std::int64_t MediaDevice::fromNs(std::int64_t ns) const {
  if (timeFormat_ == TimeFormat::Milliseconds || !format_ || format_->rateNumerator <= 0)
    return (ns + kNsPerMs / 2) / kNsPerMs;
  const std::int64_t perSecond = kNsPerSecond * format_->rateDenominator;
  return (ns * format_->rateNumerator + perSecond / 2) / perSecond;
}

std::int64_t MediaDevice::lengthNs() const { return pipeline_->durationNs().value_or(0); }

std::int64_t MediaDevice::currentNs() const {
  if (atEnd_) return lengthNs();
  return pipeline_->positionNs().value_or(0);
}

MciError MediaDevice::play(std::optional<std::int64_t> from, std::optional<std::int64_t> to) {
  const bool needsSeek = from || to || stopLimited_;
  if (needsSeek && !pipeline_->ready()) return MCIERR_DEVICE_NOT_READY;
  const std::int64_t length = lengthNs();
  const std::int64_t startNs = from ? toNs(*from) : currentNs();
  const std::int64_t stopNs = to ? toNs(*to) : MediaPipeline::kNoStop;
  if (startNs > length || (to && (stopNs > length || stopNs < startNs))) return MCIERR_OUTOFRANGE;
  if (atEnd_ && !from) return kOk;  // nothing left to play
  if (needsSeek && !pipeline_->seek(startNs, stopNs)) return MCIERR_DRIVER;
  stopLimited_ = to.has_value();
  atEnd_ = false;
  if (window_ && !windowHidden_) window_->show(true);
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
  const std::int64_t length = lengthNs();
  std::int64_t targetNs = 0;
  if (target == SeekTarget::End) targetNs = length;
  if (target == SeekTarget::Position) targetNs = toNs(position);
  if (targetNs > length) return MCIERR_OUTOFRANGE;
  pipeline_->pause();
  if (!pipeline_->seek(targetNs, MediaPipeline::kNoStop)) return MCIERR_DRIVER;
  stopLimited_ = false;
  atEnd_ = target == SeekTarget::End;
  mode_ = Mode::Stopped;
  return kOk;
}

MciError MediaDevice::status(StatusItem item, std::string& reply) {
  switch (item) {
    case StatusItem::Mode: reply = modeText(mode_); break;
    case StatusItem::Position: reply = std::to_string(fromNs(currentNs())); break;
    case StatusItem::Length: reply = std::to_string(fromNs(lengthNs())); break;
    case StatusItem::Ready: reply = pipeline_->ready() ? "true" : "false"; break;
    case StatusItem::TimeFormat:
      reply = timeFormat_ == TimeFormat::Frames ? "frames" : "milliseconds";
      break;
  }
  return kOk;
}

Rect MediaDevice::destination() const {
  return destination_.value_or(Rect{0, 0, windowRect_.width, windowRect_.height});
}

void MediaDevice::applyGeometry() {
  if (!window_) return;
  const Rect target = destination();
  window_->place(windowRect_);
  window_->setDestination(target);
  pipeline_->redraw();
}

MciError MediaDevice::put(RectKind kind, const std::optional<Rect>& rect) {
  switch (kind) {
    case RectKind::Window:
      windowPlaced_ = rect.has_value();
      windowRect_ = rect.value_or(natural_);
      break;
    case RectKind::Destination: destination_ = rect; break;
    case RectKind::Source: return MCIERR_UNSUPPORTED_FUNCTION;
  }
  applyGeometry();
  return kOk;
}

MciError MediaDevice::where(RectKind kind, std::string& reply) const {
  switch (kind) {
    case RectKind::Window: reply = rectText(windowRect_); break;
    case RectKind::Destination: reply = rectText(destination()); break;
    case RectKind::Source: reply = rectText(natural_); break;
  }
  return kOk;
}

void MediaDevice::showWindow(bool visible) {
  windowHidden_ = !visible;
  if (window_) window_->show(visible);
}

}  // namespace winmm
