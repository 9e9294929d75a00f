#include "qv/stderr_gui_kit.hpp"

#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <iostream>
#include <system_error>

namespace qv {

namespace {
constexpr const char* kSelfExe = "/proc/self/exe";
}  // namespace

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

std::string StderrGuiKit::exe_file_name() const { return running_program_path(); }

void StderrGuiKit::end_process(int code) { end_process_now(code); }

std::string running_program_path() {
  std::error_code ec;
  std::filesystem::path p = std::filesystem::read_symlink(kSelfExe, ec);
  return ec ? std::string() : p.string();
}

void end_process_now(int code) {
  // _exit skips stdio's own flushing; a script's printed lines must still arrive.
  std::cout.flush();
  std::cerr.flush();
  std::fflush(nullptr);
  ::_exit(code);
}

}  // namespace qv
