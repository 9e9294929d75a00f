// One open digital-video device: its pipeline, its window and the state the
// command language reports (mode, time format, rectangles).
#pragma once

#include <memory>
#include <optional>
#include <string>

#include "command.hpp"
#include "media_pipeline.hpp"
#include "video_window.hpp"

namespace winmm {

enum class Mode { NotReady, Stopped, Playing, Paused };

class MediaDevice {
 public:
  // Opens the file of args; name is the alias (or the file name without one).
  static MciError open(const OpenArgs& args, const std::string& name, unsigned id,
                       std::unique_ptr<MediaDevice>& out);

  const std::string& name() const { return name_; }
  const std::string& element() const { return element_; }
  unsigned id() const { return id_; }

  MciError play(std::optional<std::int64_t> from, std::optional<std::int64_t> to);
  MciError pause();
  MciError resume();
  MciError stop();
  MciError seek(SeekTarget target, std::int64_t position);
  MciError status(StatusItem item, std::string& reply);
  void set_time_format(TimeFormat format) { time_format_ = format; }
  MciError put(RectKind kind, const std::optional<Rect>& rect);
  MciError where(RectKind kind, std::string& reply) const;
  void show_window(bool visible);

  // Takes in what the pipeline reported since the last call.
  void poll();

 private:
  MediaDevice(std::string name, std::string element, unsigned id);

  std::int64_t to_ns(std::int64_t value) const;
  std::int64_t from_ns(std::int64_t ns) const;
  std::int64_t length_ns() const;
  std::int64_t current_ns() const;
  void learn_video_format();
  Rect destination() const;
  void apply_geometry();

  std::string name_;
  std::string element_;
  unsigned id_;
  // Declared before the pipeline so that the pipeline stops drawing first.
  std::unique_ptr<VideoWindow> window_;
  std::unique_ptr<MediaPipeline> pipeline_;
  Mode mode_ = Mode::NotReady;
  TimeFormat time_format_ = TimeFormat::Milliseconds;
  std::optional<VideoFormat> format_;
  Rect natural_;
  Rect window_rect_;
  std::optional<Rect> destination_;  // set by "put destination"; else the whole window
  bool window_placed_ = false;        // "put window" was given
  bool window_hidden_ = false;        // "window state hide" was given
  bool at_end_ = false;               // played to the end of the file
  bool stop_limited_ = false;         // the last play had a "to" position
};

}  // namespace winmm
