#include "qv/stderr_gui_kit.hpp"

#include <cstdio>
#include <cstdlib>
#include <iostream>


namespace qv {

void StderrGuiKit::message_stop(std::string_view text, std::string_view title) {
  std::fwrite(title.data(), 1, title.size(), stderr);
  std::fputc('\n', stderr);
  std::fwrite(text.data(), 1, text.size(), stderr);
  std::fputc('\n', stderr);
  std::fflush(stderr);
}

// Nothing was registered, so there is nothing to release.
void StderrGuiKit::release_hot_key(std::uintptr_t, std::int64_t) {}
void StderrGuiKit::erase_font(std::size_t) {}
std::vector<ControlEntry> StderrGuiKit::control_table() const { return {}; }

void StderrGuiKit::end_process(int code) { end_process_now(code); }

void end_process_now(int code) {
  // _Exit skips stdio's own flushing; a script's printed lines must still arrive.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  std::_Exit(code);
}

}  // namespace qv
