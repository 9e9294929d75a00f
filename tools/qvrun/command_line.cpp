/*
 * Turns the command words into a Command that tells the caller what to do, without loading,
 * running or printing anything itself. Options are read up to the first word that is not one;
 * help, version and misuse end the reading at once, while the others are gathered. The words left
 * over are then judged together with -e and -i, giving an expression to evaluate, a prompt, or a
 * script with its arguments.
 */
#include "command_line.hpp"

namespace qv::qvrun {

namespace {

constexpr std::string_view kErrorLogOption = "--error-log";
constexpr std::string_view kEndOfOptions = "--";
constexpr std::string_view kIncludeOption = "-I";
constexpr std::string_view kPromptOption = "-i";
constexpr std::string_view kExpressionOption = "-e";

// A lone - is no option, so it ends the options and is taken as FILE.
bool is_option(std::string_view a) { return a.size() > 1 && a.front() == '-'; }

// Starts from a fresh Command, so nothing gathered from earlier options travels with a help,
// version or misuse result.
Command stop(Action action, std::string problem = {}) {
  Command c;
  c.action = action;
  c.problem = std::move(problem);
  return c;
}

}  // namespace

std::string_view usage_text() {
  return "usage: qvrun [OPTION...] FILE [ARG...]\n"
         "       qvrun [OPTION...] [-i [FILE]]\n"
         "       qvrun [OPTION...] -e EXPRESSION\n"
         "Loads the script FILE and calls its function MAIN with each ARG as a text.\n"
         "Without FILE, or with -i, reads statements from standard input: at a terminal a prompt\n"
         "with line editing and history (~/.qvrun_history) shows the value of each expression;\n"
         "-i FILE loads the script's functions first (MAIN is not called).\n"
         "\n"
         "  -e EXPRESSION     show the value of EXPRESSION as ? shows it, and stop\n"
         "  -i                read statements from standard input, after loading FILE if given\n"
         "  --error-log PATH  append fatal errors to the HTML log PATH\n"
         "                    (default: $QVRUN_ERROR_LOG, else ErrorLog.htm in the current folder)\n"
         "  -I DIR            search DIR for #include files, after the including file's folder\n"
         "                    and before the folder installed with qvrun (share/qvrun/include)\n"
         "  -h, --help        show this help and stop\n"
         "  --version         show the version and stop\n"
         "  --                end of options: the next word is FILE even if it starts with -\n"
         "\n"
         "Exit status: 0 when MAIN returns (or the input ends, or QUIT), 1 after a run-time error\n"
         "(at the prompt an error only shows its message), 2 when the command line is wrong or the\n"
         "script or EXPRESSION cannot be read or loaded.\n";
}

// Expects the words without the program's name, since reading starts at index 0.
Command parse_command(std::span<const char* const> arguments) {
  Command c;
  bool prompt = false;
  std::optional<std::string> expression;
  std::size_t i = 0;
  for (; i < arguments.size(); ++i) {
    const std::string_view a = arguments[i];
    if (a == kEndOfOptions) {
      // Steps past the marker, so that i points at FILE: in "-- -x" the script is -x.
      ++i;
      break;
    }
    if (!is_option(a)) break;
    if (a == "-h" || a == "--help") return stop(Action::Help);
    if (a == "--version") return stop(Action::Version);
    if (a == kPromptOption) {
      prompt = true;
      continue;
    }
    if (a == kExpressionOption) {
      if (i + 1 == arguments.size()) return stop(Action::Misuse, "-e needs an expression");
      // The next word is taken as it stands, even with a leading dash: "-e -5" evaluates -5. A
      // later -e replaces an earlier one.
      expression = arguments[++i];
      continue;
    }
    if (a == kIncludeOption || (a.starts_with(kIncludeOption) && a.size() > kIncludeOption.size())) {
      if (a == kIncludeOption && i + 1 == arguments.size()) return stop(Action::Misuse, "-I needs a folder");
      // Takes both spellings, "-I inc" and "-Iinc", and keeps the folders in the order given.
      c.include_folders.emplace_back(a == kIncludeOption ? std::string_view(arguments[++i]) : a.substr(kIncludeOption.size()));
      continue;
    }
    if (a == kErrorLogOption) {
      if (i + 1 == arguments.size()) return stop(Action::Misuse, "--error-log needs a path");
      c.error_log = arguments[++i];
    } else if (a.starts_with(std::string(kErrorLogOption) + "=")) {
      c.error_log = std::string(a.substr(kErrorLogOption.size() + 1));
    } else {
      return stop(Action::Misuse, "unknown option " + std::string(a));
    }
    // Only the two branches that set error_log get this far, so it holds a value; "--error-log="
    // is caught here.
    if (c.error_log->empty()) return stop(Action::Misuse, "--error-log needs a path");
  }
  if (expression) {
    if (prompt) return stop(Action::Misuse, "-e and -i do not go together");
    if (i < arguments.size()) return stop(Action::Misuse, "unexpected " + std::string(arguments[i]) + " after -e EXPRESSION");
    c.action = Action::Evaluate;
    c.expression = std::move(*expression);
    return c;
  }
  // No word is left for FILE, so the result is a prompt with or without -i.
  if (i == arguments.size()) {
    c.action = Action::Prompt;
    return c;
  }
  c.script = arguments[i];
  // Everything after FILE belongs to the script, dashes included: in "f -e x" both -e and x become
  // arguments.
  for (++i; i < arguments.size(); ++i) c.script_arguments.emplace_back(arguments[i]);
  if (prompt) {
    // The prompt never calls MAIN, so nothing would receive them.
    if (!c.script_arguments.empty()) return stop(Action::Misuse, "-i takes no arguments after FILE");
    c.action = Action::Prompt;
  }
  return c;
}

}  // namespace qv::qvrun
