// The native window a device's video is drawn into. The X11 version lives in
// x11_video_window.cpp; another platform provides its own createVideoWindow.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "mci_error.h"
#include "rect.h"

namespace winmm {

class VideoWindow {
 public:
  virtual ~VideoWindow() = default;

  // Moves and sizes the window inside its parent.
  virtual void place(const Rect& window) = 0;
  // Sets the part of the window (window coordinates) the picture fills.
  virtual void setDestination(const Rect& destination) = 0;
  virtual void show(bool visible) = 0;
  // Native handle the video sink draws into.
  virtual std::uintptr_t renderTarget() const = 0;
  // Display connection name the video sink must use; empty for the default.
  virtual std::string displayName() const = 0;
};

// Creates a hidden window inside the native window `parent`. Returns kOk, or
// MCIERR_CREATEWINDOW when there is no display or the parent is not usable.
MciError createVideoWindow(std::uint64_t parent, const Rect& rect, std::unique_ptr<VideoWindow>& out);

}  // namespace winmm
