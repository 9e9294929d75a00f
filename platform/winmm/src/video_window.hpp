// The native window a device's video is drawn into. The X11 version lives in
// x11_video_window.cpp; another platform provides its own create_video_window.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mci_error.hpp"
#include "rect.hpp"

namespace winmm {

class VideoWindow {
 public:
  virtual ~VideoWindow() = default;

  // Moves and sizes the window inside its parent.
  virtual void place(const Rect& window) = 0;
  // Sets the part of the window (window coordinates) the picture fills.
  virtual void set_destination(const Rect& destination) = 0;
  virtual void show(bool visible) = 0;
  // Shows text on a plain background instead of video (empty: back to video).
  // It stays when the window is exposed or resized.
  virtual void show_message(const std::string& text) = 0;
  // Native handle the video sink draws into.
  virtual std::uintptr_t render_target() const = 0;
  // Display connection name the video sink must use; empty for the default.
  virtual std::string display_name() const = 0;
};

// Creates a hidden window inside the native window `parent`. Returns kOk, or
// MCIERR_CREATEWINDOW when there is no display or the parent is not usable.
MciError create_video_window(std::uint64_t parent, const Rect& rect, std::unique_ptr<VideoWindow>& out);

}  // namespace winmm
