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
    "       qvtables stats [--json] [--interval SECONDS] DIR\n"
    "                                  the folder's figures: its servers, messages per second per\n"
    "                                  sender and addressee (measured over the interval, 1 s by\n"
    "                                  default), what waits unmarked for whom, the message table's\n"
    "                                  locks, size and growth\n"
    "       qvtables pack DIR          remove the marked records of DIR's message table while no\n"
    "                                  program uses the folder (refused, naming the table, while\n"
    "                                  one is open); keeps every unmarked record and their order\n"
    "       qvtables rotate DIR        when no connection is live in DIR (every connect request\n"
    "                                  marked), move its message table aside under a dated name\n"
    "                                  and start an empty one, while the programs run\n"
#ifdef QVTABLES_WATCH
    "       qvtables watch DIR         a live view of DIR in the terminal: the figures of stats\n"
    "                                  and the last messages, redrawn as the tables change (q quits)\n"
#endif
    "       qvtables --hold-exclusive FILE\n"
    "                                  hold FILE exclusively until standard input closes\n"
    "       qvtables --help | --version\n"
    "\n"
    "Exit status: 0 when done, 1 when the work failed, 2 when the command line is wrong.\n";

// Both ends of the range are allowed: 0 and 3600 seconds pass the check in stats_command.
constexpr double kLongestInterval = 3600;
constexpr double kMillisPerSecond = 1000;

// Without QVTABLES_WATCH this is false for every command, so main refuses watch as unknown in such
// a build.
bool is_watch(const std::string& command) {
#ifdef QVTABLES_WATCH
  return command == "watch";
#else
  (void)command;
  return false;
#endif
}

// Prints the problem and the whole usage to standard error and hands back the status, so callers
// can return the result directly as the exit status.
int usage_error(const std::string& problem) {
  std::cerr << "qvtables: " << problem << "\n" << kUsage;
  return kUsageError;
}

int list_command(const std::vector<std::string>& args) {
  ListFilter filter;
  std::vector<std::string> files;
  // args[0] is the command itself, so its options start at 1; options and the file may come in any
  // order, and a repeated option keeps its last value.
  for (std::size_t i = 1; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--pending") {
      filter.pending_only = true;
    } else if (a == "--to" || a == "--last") {
      if (i + 1 == args.size()) return usage_error(a + " needs a value");
      // Stepping i here consumes the value, so it is taken as it stands even when it begins with
      // two dashes.
      const std::string& value = args[++i];
      if (a == "--to") {
        filter.addressee = value;
        continue;
      }
      std::uint64_t n = 0;
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), n);
      // from_chars stops at the first character that does not fit, so the end is checked as well:
      // 10x is refused though 10 was read. An empty value, a minus sign or a number too large for
      // 64 bits is refused too, while 0 is accepted and lists only the heading.
      if (error != std::errc() || end != value.data() + value.size()) return usage_error("--last needs a whole number");
      filter.last = n;
    } else if (a.rfind("--", 0) == 0) {
      return usage_error("unknown option " + a);
    } else {
      files.push_back(a);
    }
  }
  // Checked after the loop, so no file and several files get the same message.
  if (files.size() != 1) return usage_error("list takes one file");
  return list_table(files.front(), filter);
}

int stats_command(const std::vector<std::string>& args) {
  bool json = false;
  double seconds = 1;
  std::vector<std::string> dirs;
  for (std::size_t i = 1; i < args.size(); ++i) {
    if (args[i] == "--json") {
      json = true;
    } else if (args[i] == "--interval") {
      if (i + 1 == args.size()) return usage_error("--interval needs a value");
      const std::string& value = args[++i];
      const auto [end, error] = std::from_chars(value.data(), value.data() + value.size(), seconds);
      // The limit goes through int so that the message says 3600 and not 3600.000000.
      if (error != std::errc() || end != value.data() + value.size() || seconds < 0 || seconds > kLongestInterval)
        return usage_error("--interval needs seconds from 0 to " + std::to_string(static_cast<int>(kLongestInterval)));
    } else if (args[i].rfind("--", 0) == 0) {
      return usage_error("unknown option " + args[i]);
    } else {
      dirs.push_back(args[i]);
    }
  }
  if (dirs.size() != 1) return usage_error("stats takes one folder");
  // The cast cuts off fractions of a millisecond: 0.25 becomes 250 ms, and 0.0005 becomes 0.
  return print_stats(dirs.front(), json, std::chrono::milliseconds(static_cast<std::int64_t>(seconds * kMillisPerSecond)));
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage_error("no command given");
  const std::string& command = args.front();
  // Help and version are answered before the argument count is checked, so anything after them is
  // ignored.
  if (command == "-h" || command == "--help") {
    std::cout << kUsage;
    return kDone;
  }
  if (command == "--version") {
    std::cout << "qvtables " << qv::kProgramVersion << "\n";
    return kDone;
  }
  // list and stats read options of their own, so they branch off before the rule of exactly one
  // argument below.
  if (command == "list") return list_command(args);
  if (command == "stats") return stats_command(args);
  // Unknown names are refused before the count is checked, so a mistyped command is named whatever
  // follows it. A new command with one argument must be added both here and to the calls below.
  if (command != "create" && command != "pack" && command != "rotate" && !is_watch(command) &&
      command != "--hold-exclusive")
    return usage_error("unknown command " + command);
  // Two entries: the command and its one file or folder, which makes args[1] valid in the calls
  // below.
  if (args.size() != 2) return usage_error(command + " takes one " + (command == "--hold-exclusive" ? "file" : "folder"));
  if (command == "create") return create_tables(args[1]);
  if (command == "pack") return pack_folder(args[1]);
  if (command == "rotate") return rotate_folder(args[1]);
#ifdef QVTABLES_WATCH
  if (command == "watch") return watch_folder(args[1]);
#endif
  // Only --hold-exclusive can still be left here, as the check above let no other name through.
  return hold_exclusive(args[1]);
}
