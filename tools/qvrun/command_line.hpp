#pragma once
// qvrun's command line: options first, then the script and its arguments. Whatever follows the
// script belongs to the script, even when it looks like an option.

#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace qv::qvrun {

// Names another error log than the default; the option wins over it.
inline constexpr const char* kErrorLogVariable = "QVRUN_ERROR_LOG";

// Run: a script's MAIN. Prompt: statements read from standard input (after loading the script,
// when one is named). Evaluate: one expression's value.
enum class Action { Run, Prompt, Evaluate, Help, Version, Misuse };

struct Command {
  Action action = Action::Run;
  std::string script;                    // Run; Prompt: may be empty
  std::vector<std::string> script_arguments;
  std::string expression;                // Evaluate
  std::optional<std::string> error_log;  // --error-log PATH
  std::vector<std::string> include_folders;  // -I DIR, in order
  std::string problem;                   // what is wrong, for Misuse
};

// `arguments` excludes the program's own name.
Command parse_command(std::span<const char* const> arguments);

std::string_view usage_text();

}  // namespace qv::qvrun
