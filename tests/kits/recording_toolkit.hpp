#pragma once
// A toolkit for in-process tests of the window kit: it makes no native window and records what the
// kit asks of it; a test can make it refuse windows, buttons or fonts, and act while the message
// loop runs.

#include <functional>
#include <map>
#include <string>
#include <vector>

#include "qv/kit/toolkit.hpp"

namespace qv::test {

struct MadeWindow {
  kit::WindowSpec spec;
  kit::Handler closed;
  std::uintptr_t handle = 0;
  std::vector<kit::ButtonSpec> buttons;
  std::vector<kit::Handler> clicks;
  int activations = 0;
};

// What the toolkit was asked; outlives the toolkit, which the runtime owns.
struct ToolkitRecord {
  bool refuse_windows = false;
  bool refuse_buttons = false;
  bool refuse_fonts = false;
  // Runs inside run_message_loop and pump_messages.
  std::function<void()> during_loop;

  std::vector<MadeWindow> windows;
  std::map<std::size_t, kit::FontRequest> fonts;
  std::vector<std::size_t> erased_fonts;
  std::vector<std::pair<std::uintptr_t, std::int64_t>> released_hot_keys;
  std::vector<std::string> boxes;  // "OWNER-HANDLE TITLE: TEXT"
  int loops = 0;
  int pumps = 0;
  int loop_ends = 0;
};

class RecordingToolkit final : public kit::Toolkit {
 public:
  // Window handles count up from here.
  static constexpr std::uintptr_t kFirstHandle = 0x1000;

  explicit RecordingToolkit(ToolkitRecord& record) : record_(record) {}

  std::unique_ptr<kit::ToolkitWindow> create_window(const kit::WindowSpec& spec, kit::Handler closed) override;
  bool create_font(std::size_t entry, const kit::FontRequest& request) override;
  void erase_font(std::size_t entry) override { record_.erased_fonts.push_back(entry); }
  void release_hot_key(std::uintptr_t parent, std::int64_t id) override {
    record_.released_hot_keys.emplace_back(parent, id);
  }
  void run_message_loop() override;
  void pump_messages() override;
  void end_message_loop() override { ++record_.loop_ends; }
  void show_stop_box(const kit::ToolkitWindow* owner, std::string_view text, std::string_view title) override;
  void show_panel(std::uintptr_t, PanelArea, std::string_view) override {}

 private:
  ToolkitRecord& record_;
};

}  // namespace qv::test
