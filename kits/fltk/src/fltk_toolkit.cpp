#include "fltk_toolkit.hpp"

#include <FL/Fl.H>
#include <FL/Fl_Window.H>

#include <utility>

#include "caption_fonts.hpp"
#include "kit_window.hpp"
#include "stop_box.hpp"
#include "text_panel.hpp"

namespace qv::fltk {

namespace {

class FltkToolkit final : public kit::Toolkit {
 public:
  std::unique_ptr<kit::ToolkitWindow> create_window(const kit::WindowSpec& spec, kit::Handler closed) override {
    return std::make_unique<KitWindow>(spec, std::move(closed), fonts_);
  }

  bool create_font(std::size_t entry, const kit::FontRequest& request) override {
    fonts_.create(entry, request);
    return true;
  }
  void erase_font(std::size_t entry) override { fonts_.erase(entry); }
  // The kit registers no hot keys with the display: there is nothing to release.
  void release_hot_key(std::uintptr_t, std::int64_t) override {}

  void run_message_loop() override { Fl::run(); }
  void pump_messages() override { Fl::check(); }
  // Hiding every window ends FLTK's loop.
  void end_message_loop() override {
    while (Fl_Window* w = Fl::first_window()) w->hide();
  }

  // FLTK makes a modal window transient for the program's first window: the owner is implied.
  void show_stop_box(const kit::ToolkitWindow*, std::string_view text, std::string_view title) override {
    fltk::show_stop_box(text, title);
  }
  void show_panel(std::uintptr_t parent, PanelArea area, std::string_view text) override {
    show_text_panel(parent, area, text);
  }

 private:
  CaptionFonts fonts_;
};

}  // namespace

std::unique_ptr<kit::Toolkit> make_fltk_toolkit() { return std::make_unique<FltkToolkit>(); }

}  // namespace qv::fltk
