/*
 * Shows, updates or hides one block of text in the window that has a given X handle. The first
 * text creates the panel as a child of the window; later calls find that child by its type and
 * reuse it. Empty text hides the panel but keeps it.
 */
#include "text_panel.hpp"

#include <string>

#include "kit_window.hpp"

// Last: Xlib's macros (None, Status, ...) must not meet the headers above.
#include <FL/Fl.H>
#include <FL/Fl_Box.H>
#include <FL/Fl_Window.H>
#include <FL/fl_draw.H>
#include <FL/x.H>

namespace qv::fltk {

namespace {

constexpr int kTextSize = 14;
constexpr int kMargin = 8;

// Its label, wrapped and centred, kept off the edges.
class TextPanel : public Fl_Box {
 public:
  using Fl_Box::Fl_Box;
  void draw() override {
    draw_box();
    fl_font(labelfont(), labelsize());
    fl_color(labelcolor());
    fl_draw(label(), x() + kMargin, y() + kMargin, w() - 2 * kMargin, h() - 2 * kMargin,
            FL_ALIGN_CENTER | FL_ALIGN_INSIDE | FL_ALIGN_WRAP);
  }
};

TextPanel* panel_of(Fl_Window& window) {
  for (int i = 0; i < window.children(); ++i)
    if (auto* panel = dynamic_cast<TextPanel*>(window.child(i))) return panel;
  return nullptr;
}

}  // namespace

void show_text_panel(std::uintptr_t parent, PanelArea area, std::string_view text) {
  Fl_Window* window = fl_find(static_cast<Window>(parent));
  // A handle that belongs to none of the program's windows is ignored.
  if (window == nullptr) return;
  TextPanel* panel = panel_of(*window);
  if (text.empty()) {
    if (panel != nullptr && panel->visible()) {
      panel->hide();
      // Repaints what the panel covered.
      window->redraw();
    }
    return;
  }
  if (panel == nullptr) {
    Fl_Group* defining = Fl_Group::current();  // the panel must not go into another group
    Fl_Group::current(nullptr);
    panel = new TextPanel(FL_FLAT_BOX, area.left, area.top, area.width, area.height, nullptr);
    Fl_Group::current(defining);
    panel->color(fltk_colour(kPanelBackground));
    panel->labelcolor(fltk_colour(kPanelText));
    panel->labelsize(kTextSize);
    // Added last, so it is drawn over the controls already there; the window deletes it.
    window->add(panel);
  }
  panel->resize(area.left, area.top, area.width, area.height);
  // A view need not end in a zero byte, hence the temporary string; copy_label() keeps its own
  // copy.
  panel->copy_label(std::string(text).c_str());
  panel->show();
  panel->redraw();
}

}  // namespace qv::fltk
