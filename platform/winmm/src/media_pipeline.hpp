// A GStreamer playback pipeline for one file; the only file that sees
// GStreamer besides the start-up check in device_registry.cpp.
#pragma once

#include <cstdint>
#include <memory>
#include <optional>
#include <string>

#include "mci_error.hpp"

typedef struct _GstElement GstElement;

namespace winmm {

struct VideoFormat {
  int width = 0;
  int height = 0;
  int rate_numerator = 0;    // frames per second as a fraction
  int rate_denominator = 1;
};

// What the bus reported since the last drain.
struct BusNews {
  bool prerolled = false;
  bool end_of_stream = false;
  bool error = false;
};

// Where the video goes: a native window on a display, or nowhere visible.
struct VideoTarget {
  std::uintptr_t window = 0;  // 0: no window, frames are discarded in time
  std::string display;
};

class MediaPipeline {
 public:
  static constexpr std::int64_t kNoStop = -1;

  // Builds the pipeline (not started). Returns kOk or an error number.
  static MciError create(const std::string& path, const VideoTarget& target,
                         std::unique_ptr<MediaPipeline>& out);
  ~MediaPipeline();
  MediaPipeline(const MediaPipeline&) = delete;
  MediaPipeline& operator=(const MediaPipeline&) = delete;

  // Goes to paused and waits a bounded time for the first frame. kOk when
  // prerolled or still busy (see ready()); MCIERR_INVALID_FILE on failure.
  MciError preroll();
  bool ready() const { return ready_; }

  void play();
  void pause();
  // Flushing, frame-accurate seek; waits a bounded time for it to settle.
  bool seek(std::int64_t start_ns, std::int64_t stop_ns);

  std::optional<std::int64_t> position_ns() const;
  std::optional<std::int64_t> duration_ns() const;
  std::optional<VideoFormat> video_format() const;

  // Redraws the last frame and lets the sink see its window's new size.
  void redraw();

  BusNews drain_bus();

 private:
  MediaPipeline(GstElement* playbin, GstElement* overlay_sink);

  GstElement* playbin_;
  GstElement* overlay_sink_;  // the sink drawing into the window; null without window
  bool ready_ = false;
};

}  // namespace winmm
