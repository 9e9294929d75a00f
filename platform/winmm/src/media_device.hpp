// One open device: its pipeline, its window, the state the command language
// reports (mode, time format, rectangles) and its pending notification.
#pragma once

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "command.hpp"
#include "media_pipeline.hpp"
#include "notification.hpp"
#include "video_window.hpp"

namespace winmm {

enum class Mode { NotReady, Stopped, Playing, Paused };

class MediaDevice {
 public:
  // Opens the file of args as type; name is the alias (or the file name
  // without one). on_news wakes whoever waits for devices.
  static MciError open(const OpenArgs& args, DeviceType type, const std::string& name, unsigned id,
                       std::function<void()> on_news, std::unique_ptr<MediaDevice>& out);
  ~MediaDevice();
  MediaDevice(const MediaDevice&) = delete;
  MediaDevice& operator=(const MediaDevice&) = delete;

  const std::string& name() const { return name_; }
  const std::string& element() const { return element_; }
  unsigned id() const { return id_; }
  DeviceType type() const { return type_; }
  Mode mode() const { return mode_; }
  // Why the file cannot be played; empty when it can.
  const std::string& failure() const { return failure_; }
  bool sound_discarded() const { return pipeline_->sound_discarded(); }
  bool auto_opened() const { return auto_opened_; }
  void mark_auto_opened() { auto_opened_ = true; }

  MciError play(std::optional<std::int64_t> from, std::optional<std::int64_t> to);
  MciError pause();
  MciError resume();
  MciError stop();
  MciError seek(SeekTarget target, std::int64_t position);
  MciError step(std::int64_t frames);
  MciError cue(std::optional<std::int64_t> to);
  MciError status(StatusItem item, std::string& reply);
  MciError set(const Command& command);
  MciError capability(CapabilityItem item, std::string& reply) const;
  MciError info(InfoItem item, std::string& reply) const;
  MciError put(RectKind kind, const std::optional<Rect>& rect);
  MciError where(RectKind kind, std::string& reply) const;
  void show_window(bool visible);

  // Notifications: one may be pending (a play that has not ended yet).
  bool has_pending_notification() const { return pending_.has_value(); }
  std::optional<std::int64_t> pending_play_to() const { return pending_to_; }
  void end_pending_notification(unsigned code);
  void set_pending_notification(std::uintptr_t window, std::optional<std::int64_t> to);
  void notify_now(std::uintptr_t window, unsigned code);
  // Moves the notifications produced so far into out.
  void take_notifications(std::vector<Notification>& out);

  // Takes in what the pipeline reported since the last call.
  void poll();

 private:
  MediaDevice(std::string name, std::string element, unsigned id, DeviceType type);

  std::int64_t to_ns(std::int64_t value) const;
  std::int64_t from_ns(std::int64_t ns) const;
  std::int64_t length_ns() const;
  std::int64_t current_ns() const;
  void learn_video_format();
  Rect destination() const;
  void apply_geometry();
  void fail(const std::string& why);
  MciError refuse_if_failed();
  void apply_volume();

  std::string name_;
  std::string element_;
  unsigned id_;
  DeviceType type_;
  // Declared before the pipeline so that the pipeline stops drawing first.
  std::unique_ptr<VideoWindow> window_;
  std::unique_ptr<MediaPipeline> pipeline_;
  Mode mode_ = Mode::NotReady;
  TimeFormat time_format_ = TimeFormat::Milliseconds;
  std::optional<VideoFormat> format_;
  Rect natural_;
  Rect window_rect_;
  std::optional<Rect> destination_;  // set by "put destination"; else the whole window
  bool window_placed_ = false;       // "put window" was given
  bool window_hidden_ = false;       // "window state hide" was given
  bool at_end_ = false;              // played to the end of the file
  bool stop_limited_ = false;        // the last play had a "to" position
  bool auto_opened_ = false;         // opened by naming the file in "play"
  bool audio_on_ = true;
  bool video_on_ = true;
  std::int64_t volume_ = 1000;  // "setaudio ... volume", 0..1000
  std::string failure_;
  std::optional<std::uintptr_t> pending_;  // the window of a pending play notification
  std::optional<std::int64_t> pending_to_;
  std::vector<Notification> outbox_;
};

}  // namespace winmm
