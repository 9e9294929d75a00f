/*
 * Turns the number from MYOPEN's command into panel text over the video's rectangle.
 */
#include "open_result.hpp"

#include <cstdint>

#include "qv/gui_kit.hpp"
#include "qv/runtime.hpp"
#include "window_kit.hpp"

namespace qv::movie {

void show_open_result(Runtime& rt, std::int64_t window, std::int64_t result) {
  const PanelArea video{kVideoLeft, kVideoTop, kVideoWidth, kVideoHeight};
  // Zero means success and gives an empty text, which takes away a reason left by an earlier
  // attempt.
  const std::string text = result == 0 ? std::string() : open_failure_text(result, media_error_text(result));
  rt.seams().gui.active().show_panel(static_cast<std::uintptr_t>(window), video, text);
}

}  // namespace qv::movie
