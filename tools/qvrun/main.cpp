// qvrun [OPTION...] FILE [ARG...]: loads a script of functions and calls its MAIN with the
// arguments as texts.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "command_line.hpp"
#include "qv/error_handler.hpp"
#include "qv/error_log_settings.hpp"
#include "qv/framework.hpp"
#include "qv/gui_kit.hpp"
#include "qv/os_program.hpp"
#include "qv/program_version.hpp"
#include "qv/runtime.hpp"
#include "qv/servers.hpp"
#include "qv/terminal_console.hpp"
#include "script_file.hpp"
#include "script_loader.hpp"
#include "traceback_kit.hpp"

namespace {

constexpr int kFailedRun = 1;
constexpr int kNotLoaded = 2;
constexpr const char* kInstalledIncludeFolder = "share/qvrun/include";

// A script's log goes where it is run from, not beside this program: an installed qvrun sits in
// a folder its users cannot write to.
std::string error_log_path(const qv::qvrun::Command& command) {
  if (command.error_log) return *command.error_log;
  const char* named = std::getenv(qv::qvrun::kErrorLogVariable);
  if (named && *named) return named;
  return std::string(qv::kErrorLogFileName);
}

// #include looks beside the including file, then in each -I folder, then in the folder installed
// with this program.
qv::script::IncludeSearch include_search(const qv::qvrun::Command& command) {
  qv::script::IncludeSearch search;
  search.folders = command.include_folders;
  const std::string self = qv::os::own_program_path();
  if (!self.empty())
    search.folders.push_back((std::filesystem::path(self).parent_path().parent_path() / kInstalledIncludeFolder).string());
  search.read = [](const std::string& path) -> std::optional<std::string> {
    qv::qvrun::ScriptFile file = qv::qvrun::read_script_file(path);
    if (!file.read) return std::nullopt;
    return std::move(file.text);
  };
  return search;
}

}  // namespace

int main(int argc, char** argv) {
  const qv::qvrun::Command command =
      qv::qvrun::parse_command(std::span<const char* const>(argv + 1, static_cast<std::size_t>(argc - 1)));
  switch (command.action) {
    case qv::qvrun::Action::Help: std::cout << qv::qvrun::usage_text(); return 0;
    case qv::qvrun::Action::Version: std::cout << "qvrun " << qv::kProgramVersion << "\n"; return 0;
    case qv::qvrun::Action::Misuse:
      std::cerr << "qvrun: " << command.problem << "\n" << qv::qvrun::usage_text();
      return kNotLoaded;
    case qv::qvrun::Action::Run: break;
  }

  const qv::qvrun::ScriptFile file = qv::qvrun::read_script_file(command.script);
  if (!file.read) {
    std::cerr << "qvrun: " << file.problem << "\n";
    return kNotLoaded;
  }

  qv::TerminalConsole console;
  qv::Runtime rt(console);
  rt.seams().gui.install(std::make_unique<qv::qvrun::TracebackKit>(rt.call_stack(), command.script));
  qv::install_error_handler(rt);
  qv::set_error_log_file(rt, error_log_path(command));
  try {
    qv::install_framework(rt);
    qv::qv_on(rt);

    const qv::script::LoadResult loaded =
        qv::script::load_script(rt, file.text, std::cout, command.script, include_search(command));
    if (!loaded.program) {
      std::fprintf(stderr, "%s\n", qv::script::load_error_text(command.script, loaded.error).c_str());
      return kNotLoaded;
    }
    std::vector<qv::Value> args(command.script_arguments.begin(), command.script_arguments.end());
    rt.call("MAIN", args);
  } catch (const qv::ErrorUnwind&) {
    std::cout.flush();
    return kFailedRun;
  } catch (const std::bad_alloc&) {
    // Out of memory outside any script function (loading a huge script, say).
    std::cout.flush();
    qv::end_out_of_memory(rt, "qvrun");
  }
  std::cout.flush();
  return 0;
}
