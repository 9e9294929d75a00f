// qvgateway FOLDER: the gateway server "TCPIP" for the servers that share the storage folder.
#include <charconv>
#include <csignal>
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include <asio.hpp>

#include "gateway.hpp"
#include "qv/error_handler.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/framework.hpp"
#include "qv/program_version.hpp"
#include "qv/runtime.hpp"
#include "qv/servers.hpp"
#include "qv/terminal_console.hpp"

namespace {

constexpr int kFailedRun = 1;
constexpr int kUsageError = 2;

constexpr const char* kHelp =
    "usage: qvgateway [--rules FILE] [--max-links N] [--max-links-per-owner N] [--hold-limit SECONDS] FOLDER\n"
    "       qvgateway --help | --version\n"
    "\n"
    "Serves the socket class of the servers that share the storage folder FOLDER: registers the\n"
    "server \"TCPIP\" there, accepts every connection addressed to it and carries its requests\n"
    "(CONNECT, BIND, SENDDATA, SENDVETO, CLOSE, ...) to real TCP connections. What arrives from\n"
    "the network reaches the server as data blocks followed by the veto DATA_ARRIVAL; events\n"
    "arrive as the vetos SOCKET_CONNECTED, SOCKET_LISTENING, SOCKET_CLOSED, SOCKET_ERROR (after a\n"
    "data block with the reason) and, with feedback on, SOCKET_SENT.\n"
    "\n"
    "FOLDER must hold the exchange tables (make them with: qvtables create FOLDER).\n"
    "\n"
    "Where it may connect and listen: the rules file given with --rules, else\n"
    "FOLDER/qvgateway.rules when there is one, else loopback addresses (and \"localhost\")\n"
    "above port 1023 only. One rule a line, the first that matches decides:\n"
    "  allow|deny  connect|listen|any  HOST|NETWORK|NAME|*  PORT|FIRST-LAST|*\n"
    "\"allow any * *\" opens everything. SIGHUP reads the rules again (a wrong file keeps the\n"
    "rules in force). Every connect, listen, close and refusal is logged on standard error.\n"
    "\n"
    "At most --max-links connections in all (default 2048) and --max-links-per-owner for one\n"
    "server (default 512), listening ones and accepted clients included; a connect request\n"
    "beyond them is refused with SOCKET_ERROR, a client beyond them is closed when accepted.\n"
    "While the folder takes no records (a full disk), a connection stops reading its peer and its\n"
    "records are tried again; after --hold-limit seconds of that (default 30) it is closed and\n"
    "its server gets SOCKET_ERROR once the folder takes records again.\n"
    "Prints \"ready\" once it reads the message table; SIGTERM or SIGINT closes every socket\n"
    "and ends it with status 0.\n"
    "\n"
    "Exit status: 0 when stopped by a signal, 1 when the run failed, 2 when the command line or\n"
    "the folder is wrong.\n";

// Hands back the exit status, so main can report and leave in one return statement.
int usage_error(const std::string& problem) {
  std::cerr << "qvgateway: " << problem << "\n"
            << "usage: qvgateway [--rules FILE] [--max-links N] [--max-links-per-owner N] [--hold-limit SECONDS] FOLDER"
               "   (qvgateway --help tells more)\n";
  return kUsageError;
}

// Accepts plain decimal digits for a number above zero that fits size_t. Signs, leading spaces and
// trailing text such as 10k are refused, and 0 counts as no limit worth having, so callers get an
// empty result for it.
std::optional<std::size_t> count_of(const std::string& text) {
  std::size_t n = 0;
  const auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), n);
  if (ec != std::errc() || end != text.data() + text.size() || n == 0) return std::nullopt;
  return n;
}

}  // namespace

int main(int argc, char** argv) {
  // Help and version are recognised only as the first word, and both end the program before a
  // folder is needed. Further along the line they reach the loop below and count as unknown
  // options.
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::cout << kHelp;
    return 0;
  }
  if (first == "--version") {
    std::cout << "qvgateway " << qv::kProgramVersion << "\n";
    return 0;
  }
  std::vector<std::string> args(argv + 1, argv + argc);
  qv::gateway::GatewaySettings settings;
  std::vector<std::string> folders;
  // Options and the folder may come in any order, and a repeated option overrides its earlier
  // value. Folders are collected rather than taken at once, so that none and several can both be
  // refused after the loop.
  for (std::size_t i = 0; i < args.size(); ++i) {
    // The reference stays on the option's own word after ++i moves to the value, as args is not
    // changed; the messages and the choice between the two limits below rely on that.
    const std::string& a = args[i];
    const bool has_value = i + 1 < args.size();
    if (a == "--rules" && has_value) {
      // Resolved against the current directory at start, so the rereading at SIGHUP opens the same
      // file even if that directory changes later.
      settings.rules_file = std::filesystem::absolute(args[++i]);
      settings.rules_named = true;
    } else if ((a == "--max-links" || a == "--max-links-per-owner") && has_value) {
      const std::optional<std::size_t> n = count_of(args[++i]);
      if (!n) return usage_error(a + " takes a number from 1 up");
      (a == "--max-links" ? settings.max_links : settings.max_links_per_owner) = *n;
    } else if (a == "--hold-limit" && has_value) {
      const std::optional<std::size_t> n = count_of(args[++i]);
      if (!n) return usage_error(a + " takes a number of seconds from 1 up");
      settings.hold_limit = std::chrono::seconds(*n);
    } else if (!a.empty() && a.front() != '-') {
      folders.push_back(a);
    } else {
      return usage_error("unknown option " + a);
    }
  }
  if (folders.size() != 1) return usage_error("one FOLDER is expected");
  const std::string named_folder = folders.front();
  const std::filesystem::path folder = std::filesystem::absolute(named_folder);
  // Both tables must be there before the runtime is built, so a mistyped folder ends with status 2
  // and a hint. The message repeats the folder as it was typed, ready to paste into the qvtables
  // command.
  for (const std::string_view table : {qv::exchange_tables::kDirectoryFile, qv::exchange_tables::kMessageFile})
    if (!std::filesystem::is_regular_file(folder / table)) {
      std::cerr << "qvgateway: " << (folder / table).string()
                << " not found (make the tables with: qvtables create " << named_folder << ")\n";
      return kUsageError;
    }
  // The folder's own rules file is optional: rules_named stays false, and rules_in_force then
  // falls back to the loopback rules when the file is absent. With --rules the path set in the
  // loop is kept.
  if (!settings.rules_named) settings.rules_file = folder / qv::gateway::kRulesFile;
  std::string problem;
  std::optional<qv::gateway::GatewayRules> rules =
      qv::gateway::rules_in_force(settings.rules_file, settings.rules_named, problem);
  // At start there are no earlier rules to keep in force, so a wrong file ends the program here
  // instead of opening with the loopback defaults.
  if (!rules) {
    std::cerr << "qvgateway: the rules are refused: " << problem << "\n";
    return kUsageError;
  }
  settings.rules = std::move(*rules);

  // A full disk or a file-size limit makes an append fail (and be retried), never ends the gateway.
  std::signal(SIGXFSZ, SIG_IGN);
  qv::TerminalConsole console;
  qv::Runtime rt(console);
  qv::install_error_handler(rt);
  // Declared outside the try block together with the runtime, because the gateway keeps references
  // to both and must be destroyed before them.
  asio::io_context io;
  // The loop waits in the network between passes; the guard keeps that wait a wait.
  const auto keep_waiting = asio::make_work_guard(io);
  try {
    qv::install_framework(rt);
    qv::qv_on(rt);
    // The settings are moved into the gateway and must not be read afterwards. The ready line goes
    // to standard output and the log to standard error, so a program that starts this one can wait
    // for the first without sifting through the second.
    qv::gateway::Gateway gateway(rt, io, std::move(settings), std::cout, std::cerr);
    gateway.serve(folder.string());
  } catch (const qv::ErrorUnwind&) {
    // An error unwound out of the setup or the serving loop ends up here and becomes status 1; a
    // normal return from serve gives 0.
    std::cout.flush();
    return kFailedRun;
  }
  std::cout.flush();
  return 0;
}
