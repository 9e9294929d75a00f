/*
 * Answers the window kit's requests by writing them into the ToolkitRecord held by the test. A
 * window object keeps only a reference to that record and its index, so specs, click handlers and
 * activation counts stay readable from the test, which can also call a handler itself. The loop
 * calls do not wait for messages: they run the test's callback, if there is one, and return.
 */
#include "recording_toolkit.hpp"

#include <utility>

namespace qv::test {

namespace {

// Records into the window's entry by index: the record's vector may grow while the window lives.
class RecordingWindow final : public kit::ToolkitWindow {
 public:
  RecordingWindow(ToolkitRecord& record, std::size_t index) : record_(record), index_(index) {}

  std::uintptr_t native_handle() const override { return made().handle; }
  bool is_open() const override { return true; }
  // Spec and handler are added together, so clicks[i] belongs to buttons[i]; a refused button
  // leaves neither.
  bool add_button(const kit::ButtonSpec& spec, kit::Handler click) override {
    if (record_.refuse_buttons) return false;
    made().buttons.push_back(spec);
    made().clicks.push_back(std::move(click));
    return true;
  }
  void activate_window() override { ++made().activations; }

 private:
  MadeWindow& made() const { return record_.windows.at(index_); }

  ToolkitRecord& record_;
  std::size_t index_;
};

}  // namespace

std::unique_ptr<kit::ToolkitWindow> RecordingToolkit::create_window(const kit::WindowSpec& spec,
                                                                    kit::Handler closed) {
  if (record_.refuse_windows) return nullptr;
  const std::size_t index = record_.windows.size();
  // The index doubles as the handle's offset: the second window gets 0x1001.
  record_.windows.push_back({spec, std::move(closed), kFirstHandle + index, {}, {}, 0});
  return std::make_unique<RecordingWindow>(record_, index);
}

bool RecordingToolkit::create_font(std::size_t entry, const kit::FontRequest& request) {
  if (record_.refuse_fonts) return false;
  record_.fonts[entry] = request;
  return true;
}

void RecordingToolkit::run_message_loop() {
  // Counted before the callback, so the count stands even if that throws.
  ++record_.loops;
  if (record_.during_loop) record_.during_loop();
}

void RecordingToolkit::pump_messages() {
  ++record_.pumps;
  if (record_.during_loop) record_.during_loop();
}

void RecordingToolkit::show_stop_box(const kit::ToolkitWindow* owner, std::string_view text,
                                     std::string_view title) {
  record_.boxes.push_back(std::to_string(owner ? owner->native_handle() : 0) + " " + std::string(title) + ": " +
                          std::string(text));
}

}  // namespace qv::test
