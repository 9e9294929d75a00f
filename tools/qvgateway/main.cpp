// qvgateway FOLDER: the gateway server "TCPIP" for the servers that share the storage folder.
#include <cstdio>
#include <filesystem>
#include <iostream>
#include <string>

#include <asio.hpp>

#include "gateway.hpp"
#include "qv/error_handler.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/framework.hpp"
#include "qv/runtime.hpp"
#include "qv/servers.hpp"
#include "qv/terminal_console.hpp"

namespace {

constexpr int kFailedRun = 1;
constexpr int kUsageError = 2;

constexpr const char* kHelp =
    "usage: qvgateway FOLDER\n"
    "\n"
    "Serves the socket class of the servers that share the storage folder FOLDER: registers the\n"
    "server \"TCPIP\" there, accepts every connection addressed to it and carries its requests\n"
    "(CONNECT, BIND, SENDDATA, SENDVETO, CLOSE, ...) to real TCP connections. What arrives from\n"
    "the network reaches the server as data blocks followed by the veto DATA_ARRIVAL; events\n"
    "arrive as the vetos SOCKET_CONNECTED, SOCKET_LISTENING, SOCKET_CLOSED, SOCKET_ERROR (after a\n"
    "data block with the reason) and, with feedback on, SOCKET_SENT.\n"
    "\n"
    "FOLDER must hold the exchange tables (make them with: qvtables create FOLDER).\n"
    "Prints \"ready\" once it reads the message table; SIGTERM or SIGINT closes every socket\n"
    "and ends it with status 0.\n";

}  // namespace

int main(int argc, char** argv) {
  const std::string first = argc > 1 ? argv[1] : "";
  if (first == "--help" || first == "-h") {
    std::cout << kHelp;
    return 0;
  }
  if (argc != 2 || first.empty() || first.front() == '-') {
    std::cerr << "usage: qvgateway FOLDER   (qvgateway --help tells more)\n";
    return kUsageError;
  }
  const std::filesystem::path folder = std::filesystem::absolute(first);
  for (const std::string_view table : {qv::exchange_tables::kDirectoryFile, qv::exchange_tables::kMessageFile})
    if (!std::filesystem::is_regular_file(folder / table)) {
      std::cerr << "qvgateway: " << (folder / table).string()
                << " not found (make the tables with: qvtables create " << first << ")\n";
      return kUsageError;
    }

  qv::TerminalConsole console;
  qv::Runtime rt(console);
  qv::install_error_handler(rt);
  asio::io_context io;
  // The loop waits in the network between passes; the guard keeps that wait a wait.
  const auto keep_waiting = asio::make_work_guard(io);
  try {
    qv::install_framework(rt);
    qv::qv_on(rt);
    qv::gateway::Gateway gateway(rt, io, std::cout);
    gateway.serve(folder.string());
  } catch (const qv::ErrorUnwind&) {
    std::cout.flush();
    return kFailedRun;
  }
  std::cout.flush();
  return 0;
}
