// qvrun [OPTION...] FILE [ARG...]: loads a script of functions and calls its MAIN with the
// arguments as texts. Without FILE, or with -i, reads statements from standard input (a prompt
// at a terminal); with -e, shows one expression's value.
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <iostream>
#include <memory>
#include <new>
#include <vector>

#include "command_line.hpp"
#include "line_reader.hpp"
#include "one_expression.hpp"
#include "prompt.hpp"
#include "prompt_loader.hpp"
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
constexpr const char* kExpressionSourceName = "-e";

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

// What frames without a file of their own are named after.
std::string source_name(const qv::qvrun::Command& command) {
  if (command.action == qv::qvrun::Action::Evaluate) return kExpressionSourceName;
  return command.script.empty() ? qv::qvrun::kPromptSourceName : command.script;
}

// The prompt, or the piped statements, once the script (if any) is loaded.
int prompt(qv::Runtime& rt, const qv::qvrun::Command& command, const qv::script::ScriptProgram* script) {
  qv::qvrun::PromptLoader loader(rt, std::cout, include_search(command));
  if (script) loader.adopt(*script);
  const bool interactive = qv::qvrun::standard_input_is_terminal();
  const std::unique_ptr<qv::qvrun::LineReader> reader =
      interactive ? qv::qvrun::terminal_reader() : qv::qvrun::stream_reader(std::cin);
  return qv::qvrun::run_prompt(rt, *reader, loader, interactive);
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
    case qv::qvrun::Action::Run:
    case qv::qvrun::Action::Prompt:
    case qv::qvrun::Action::Evaluate: break;
  }

  qv::qvrun::ScriptFile file;
  if (!command.script.empty()) {
    file = qv::qvrun::read_script_file(command.script);
    if (!file.read) {
      std::cerr << "qvrun: " << file.problem << "\n";
      return kNotLoaded;
    }
  }

  qv::TerminalConsole console;
  qv::Runtime rt(console);
  rt.seams().gui.install(std::make_unique<qv::qvrun::TracebackKit>(rt.call_stack(), source_name(command)));
  qv::install_error_handler(rt);
  qv::set_error_log_file(rt, error_log_path(command));
  int status = 0;
  try {
    qv::install_framework(rt);
    qv::qv_on(rt);

    if (command.action == qv::qvrun::Action::Evaluate) {
      status = qv::qvrun::show_expression(rt, command.expression, std::cout, std::cerr);
    } else {
      qv::script::LoadResult loaded;
      if (!command.script.empty()) {
        loaded = qv::script::load_script(rt, file.text, std::cout, command.script, include_search(command));
        if (!loaded.program) {
          std::fprintf(stderr, "%s\n", qv::script::load_error_text(command.script, loaded.error).c_str());
          return kNotLoaded;
        }
      }
      if (command.action == qv::qvrun::Action::Prompt) {
        status = prompt(rt, command, loaded.program.get());
      } else {
        // A script without MAIN cannot run: a load error, not a run-time one.
        if (!rt.functions().contains("MAIN")) {
          std::fprintf(stderr, "%s: no FUNCTION MAIN or PROCEDURE MAIN to call\n", command.script.c_str());
          return kNotLoaded;
        }
        std::vector<qv::Value> args(command.script_arguments.begin(), command.script_arguments.end());
        rt.call("MAIN", args);
      }
    }
  } catch (const qv::ErrorUnwind&) {
    std::cout.flush();
    return kFailedRun;
  } catch (const std::bad_alloc&) {
    // Out of memory outside any script function (loading a huge script, say).
    std::cout.flush();
    qv::end_out_of_memory(rt, "qvrun");
  }
  std::cout.flush();
  return status;
}
