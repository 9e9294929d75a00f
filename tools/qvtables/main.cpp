// qvtables: the operator's tool for a storage folder's tables. Reads the command line and runs
// one command (each in a file of its own).
#include <charconv>
#include <iostream>
#include <string>
#include <vector>

#include "commands.hpp"
#include "qv/program_version.hpp"
#include "tool_status.hpp"

namespace {

using namespace qvtables;

constexpr std::string_view kUsage =
    "usage: qvtables create DIR        make QV1.DBF and QV2.DBF in DIR, and DIR itself when it is\n"
    "                                  missing (never overwrites a table; when it fails, what it\n"
    "                                  made is removed again)\n"
    "       qvtables list [--pending] [--to NAME] [--last N] FILE\n"
    "                                  print the records with their numbers and deletion marks;\n"
    "                                  control bytes in fields print as \\xHH. --pending: only\n"
    "                                  unmarked records; --to NAME: only messages to a server\n"
    "                                  whose name begins with NAME; --last N: only the last N\n"
    "                                  of those\n"
    "       qvtables --hold-exclusive FILE\n"
    "                                  hold FILE exclusively until standard input closes\n"
    "       qvtables --help | --version\n"
    "\n"
    "Exit status: 0 when done, 1 when the work failed, 2 when the command line is wrong.\n";

int usage_error(const std::string& problem) {
  std::cerr << "qvtables: " << problem << "\n" << kUsage;
  return kUsageError;
}

int list_command(const std::vector<std::string>& args) {
  ListFilter filter;
  std::vector<std::string> files;
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--pending") {
      filter.pending_only = true;
    } else if (a == "--to" || a == "--last") {
      if (i + 1 == args.size()) return usage_error(a + " needs a value");
      const std::string& value = args[++i];
      if (a == "--to") {
        filter.addressee = value;
        continue;
      }
      std::uint64_t n = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
      if (error != std::errc() || end != value.data() + value.size()) return usage_error("--last needs a whole number");
      filter.last = n;
    } else if (a.rfind("--", 0) == 0) {
      return usage_error("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  if (files.size() != 1) return usage_error("list takes one file");
  return list_table(files.front(), filter);
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage_error("no command given");
  const std::string& command = args.front();
  if (command == "-h" || command == "--help") {
    std::cout << kUsage;
    return kDone;
  }
  if (command == "--version") {
    std::cout << "qvtables " << qv::kProgramVersion << "\n";
    return kDone;
  }
  if (command == "list") return list_command(args);
  if (command != "create" && command != "--hold-exclusive") return usage_error("unknown command " + command);
  if (args.size() != 2) return usage_error(command + " takes one " + (command == "create" ? "folder" : "file"));
  if (command == "create") return create_tables(args[1]);
  return hold_exclusive(args[1]);
}
