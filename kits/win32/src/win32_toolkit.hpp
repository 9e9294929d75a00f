#pragma once
// The kit's toolkit part on the Windows user interface (user32, gdi32).

#include "caption_fonts.hpp"
#include "qv/kit/toolkit.hpp"

namespace qv::win32 {

class Win32Toolkit final : public kit::Toolkit {
 public:
  std::unique_ptr<kit::ToolkitWindow> create_window(const kit::WindowSpec& spec, kit::Handler closed) override;
  bool create_font(std::size_t entry, const kit::FontRequest& request) override;
  void erase_font(std::size_t entry) override;
  void release_hot_key(std::uintptr_t parent, std::int64_t id) override;

  void run_message_loop() override;
  void pump_messages() override;
  // Posts the thread's quit message.
  void end_message_loop() override;

  void show_stop_box(const kit::ToolkitWindow* owner, std::string_view text, std::string_view title) override;
  void show_panel(std::uintptr_t parent, PanelArea area, std::string_view text) override;

  const CaptionFonts& fonts() const { return fonts_; }

 private:
  CaptionFonts fonts_;
};

}  // namespace qv::win32
