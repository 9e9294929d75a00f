// A GStreamer playback pipeline for one file; with dib_frames.cpp (which it
// uses) the only file that sees GStreamer besides the start-up check in
// device_registry.cpp.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "mci_error.hpp"

typedef struct _GstElement GstElement;

namespace winmm {

struct VideoFormat {
  int width = 0;
  int height = 0;
  int rate_numerator = 0;  // frames per second as a fraction
  int rate_denominator = 1;
};

struct AudioFormat {
  int channels = 0;
  int rate = 0;
};

// What the bus reported since the last drain.
struct BusNews {
  bool prerolled = false;
  bool end_of_stream = false;
  bool error = false;
  std::string failure;  // why the file cannot be played, when it cannot
};

// How opening the file went.
struct PrerollResult {
  MciError error = kOk;  // MCIERR_INVALID_FILE when the file is no media at all
  std::string failure;   // set when the file is media but cannot be decoded
};

// Where the video goes: a native window on a display, or nowhere visible.
struct VideoTarget {
  std::uintptr_t window = 0;  // 0: no window, frames are discarded in time
  std::string display;
};

class MediaPipeline {
 public:
  static constexpr std::int64_t kNoStop = -1;

  // Builds the pipeline (not started). on_news runs on a streaming thread
  // whenever the bus has news (end, error, preroll done); it must only wake
  // someone. Returns kOk or an error number.
  static MciError create(const std::string& path, const VideoTarget& target, std::function<void()> on_news,
                         std::unique_ptr<MediaPipeline>& out);
  ~MediaPipeline();
  MediaPipeline(const MediaPipeline&) = delete;
  MediaPipeline& operator=(const MediaPipeline&) = delete;

  // Goes to paused and waits a bounded time for the first frame.
  PrerollResult preroll();
  bool ready() const { return ready_; }
  // True when no sound output could be opened and the sound is discarded.
  bool sound_discarded() const { return sound_discarded_; }

  void play();
  void pause();
  // Releases decoders and the window connection of a file that cannot play.
  void shut_down();
  // Flushing, frame-accurate seek; waits a bounded time for it to settle.
  bool seek(std::int64_t start_ns, std::int64_t stop_ns);

  std::optional<std::int64_t> position_ns() const;
  std::optional<std::int64_t> duration_ns() const;
  std::optional<VideoFormat> video_format() const;
  std::optional<AudioFormat> audio_format() const;
  bool has_audio() const;
  bool has_video() const;

  // 0.0 .. 1.0 of full level.
  void set_volume(double level);
  void set_muted(bool muted);

  // Redraws the last frame and lets the sink see its window's new size.
  void redraw();

  BusNews drain_bus();

 private:
  MediaPipeline(GstElement* playbin, GstElement* overlay_sink, std::function<void()> on_news);

  GstElement* playbin_;
  GstElement* overlay_sink_;  // the sink drawing into the window; null without window
  std::function<void()> on_news_;
  bool ready_ = false;
  bool sound_discarded_ = false;
};

}  // namespace winmm
