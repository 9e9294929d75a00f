#pragma once
// A GUI kit for in-process tests: records what the handler asks of it, and ends the "process" by
// throwing, so a test can look at the log and the box after a fatal error.

#include <string>
#include <vector>

#include "qv/gui_kit.hpp"

namespace qv::test {

struct ProcessEnded {
  int status;
};

class RecordingGuiKit final : public GuiKit {
 public:
  struct Box {
    std::string text;
    std::string title;
  };

  void message_stop(std::string_view text, std::string_view title) override {
    boxes.push_back({std::string(text), std::string(title)});
  }
  void release_hot_key(std::uintptr_t parent, std::int64_t id) override {
    calls.push_back("release_hot_key " + std::to_string(parent) + " " + std::to_string(id));
  }
  void erase_font(std::size_t index) override { calls.push_back("erase_font " + std::to_string(index)); }
  std::vector<ControlEntry> control_table() const override { return controls; }

  std::vector<Box> boxes;
  std::vector<std::string> calls;
  std::vector<ControlEntry> controls;

 private:
  void end_process(int code) override { throw ProcessEnded{code}; }
};

}  // namespace qv::test
