// The socket class's methods MUZSLC1 to MUZSLC10 (there is no 6): each turns a request into
// traffic over the connection "MYCON" to the gateway "TCPIP".
#include <cstdint>
#include <filesystem>
#include <fstream>
#include <string>

#include "qv/block_codec.hpp"
#include "qv/connections.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/exchange_tables.hpp"
#include "qv/function_registry.hpp"
#include "qv/records.hpp"
#include "qv/socket_layer.hpp"
#include "qv/text.hpp"
#include "socket_calls.hpp"
#include "socket_operations.hpp"

namespace qv {

namespace {

constexpr std::string_view kStartupCall = "VSL3.STARTUP()";
constexpr std::string_view kAttributeAddress = "DATA:L:S";
constexpr std::string_view kMethodAddress = "SYS_C1\\B1";
constexpr std::string_view kConnectionLine = "THERE ARE CONNECTION";
// A folder name and a line break; anything longer is not a path file.
constexpr std::size_t kMaxStoragePathFileBytes = 64 * 1024;
constexpr std::string_view kIgnoredPathFilePrefix = "VETOPATH.TXT IGNORED: ";

bool called_as_method(Runtime& rt) { return call_operation(qv_casmethod, rt).logical(); }

// A method's own connect and sends go to the exchange table, never back into the socket layer:
// with the layer connected, the inner connect would otherwise hand itself over again for ever.
class TableOnly {
 public:
  explicit TableOnly(Runtime& rt)
      : rt_(rt), ready_(rt.sysmem(slot::kSocketLayer)), connected_(rt.sysmem(slot::kAccessPointBound)) {
    rt_.set_sysmem(slot::kSocketLayer, false);
    rt_.set_sysmem(slot::kAccessPointBound, false);
  }
  ~TableOnly() {
    rt_.set_sysmem(slot::kSocketLayer, ready_);
    rt_.set_sysmem(slot::kAccessPointBound, connected_);
  }
  TableOnly(const TableOnly&) = delete;
  TableOnly& operator=(const TableOnly&) = delete;

 private:
  Runtime& rt_;
  Value ready_;
  Value connected_;
};

void send_data_of(Runtime& rt, std::string_view path) { call_operation(qv_csd, rt, {member(rt, path)}); }
// The bytes a program sends, with the trailing blanks the table would lose kept as escapes.
void send_bytes_of_data_member(Runtime& rt) {
  const Value data = member(rt, kDataMember);
  const Value sent = data.is_text() ? Value(escape_trailing_blanks(data.text(), exchange_tables::kDataWidth)) : data;
  call_operation(qv_csd, rt, {sent});
}
void send_veto(Runtime& rt, std::string_view name) { call_operation(qv_csv, rt, {Value(name)}); }

// Selects "MYCON", connects it, and sends the address and the port.
void open_gateway_connection(Runtime& rt) {
  call_operation(qv_scc, rt, {"DATA", "K", "P", "MYCON"});
  call_operation(qv_cconnect, rt);
  send_data_of(rt, kAddressMember);
  send_data_of(rt, kPortMember);
}

Value connect(Runtime& rt, Args) {  // MUZSLC1
  if (!called_as_method(rt)) return {};
  TableOnly table_only(rt);
  open_gateway_connection(rt);
  send_veto(rt, "CONNECT");
  return {};
}

Value send_data(Runtime& rt, Args) {  // MUZSLC2
  if (!called_as_method(rt)) return {};
  TableOnly table_only(rt);
  send_bytes_of_data_member(rt);
  send_veto(rt, "SENDDATA");
  return {};
}

Value data_arrival(Runtime&, Args) { return {}; }  // MUZSLC3

Value close(Runtime& rt, Args) {  // MUZSLC4
  TableOnly table_only(rt);
  send_veto(rt, "CLOSE");
  call_operation(qv_cdisconnect, rt);
  return {};
}

// The storage folder without the line break and blanks an editor leaves at the end of the file.
std::string storage_path_from(std::string text) {
  while (!text.empty() && (text.back() == ' ' || text.back() == '\r' || text.back() == '\n')) text.pop_back();
  return std::string(trim(text));
}

std::string ignored_path_file(Runtime& rt, const std::string& why) {
  rt.console().write_line(std::string(kIgnoredPathFilePrefix) + why);
  return {};
}

// The path file's text. A missing file reads as an empty text; so does anything but a small
// regular file (a folder, a device, a FIFO, a huge file); either way a console line says why.
std::string read_storage_path_file(Runtime& rt) {
  namespace fs = std::filesystem;
  const std::string name(kStoragePathFile);
  std::error_code ec;
  // Links are followed: a link to a device is refused as the device, and a FIFO is never opened.
  const fs::file_status status = fs::status(name, ec);
  if (ec == std::errc::no_such_file_or_directory) {
    // As documented, the folder is then empty; the line names the cause of the open errors that follow.
    const std::string here = fs::current_path(ec).string();
    rt.console().write_line(name + " is missing from " + (here.empty() ? "the current folder" : here) +
                            ": the socket layer's storage folder is empty, so its tables are looked for as /QV1.DBF and "
                            "/QV2.DBF");
    return {};
  }
  if (ec) return ignored_path_file(rt, ec.message());
  if (!fs::is_regular_file(status)) return ignored_path_file(rt, "not a regular file");
  const std::string too_large = "larger than " + std::to_string(kMaxStoragePathFileBytes) + " bytes";
  const std::uintmax_t size = fs::file_size(name, ec);
  if (ec) return ignored_path_file(rt, ec.message());
  if (size > kMaxStoragePathFileBytes) return ignored_path_file(rt, too_large);
  std::ifstream in(name, std::ios::binary);
  if (!in) return ignored_path_file(rt, "cannot be opened");
  // The file may grow while it is read: one byte more than the limit is asked for, to tell.
  std::string text(kMaxStoragePathFileBytes + 1, '\0');
  in.read(text.data(), static_cast<std::streamsize>(text.size()));
  text.resize(static_cast<std::size_t>(in.gcount()));
  if (text.size() > kMaxStoragePathFileBytes) return ignored_path_file(rt, too_large);
  return text;
}

Value startup(Runtime& rt, Args) {  // MUZSLC5
  std::string text = read_storage_path_file(rt);
  call_operation(qv_svsl, rt, {storage_level::kShared});
  call_operation(qv_svsp, rt, {Value(storage_path_from(std::move(text)))});
  return {};
}

Value send_veto_method(Runtime& rt, Args) {  // MUZSLC7
  if (!called_as_method(rt)) return {};
  TableOnly table_only(rt);
  send_bytes_of_data_member(rt);
  send_veto(rt, "SENDVETO");
  return {};
}

Value new_connection(Runtime& rt, Args) {  // MUZSLC8
  if (!connect_request_arrived(rt)) return {};
  rt.console().write_line(kConnectionLine);
  call_operation(qv_acccon, rt);
  return {};
}

Value main_method(Runtime& rt, Args) {  // MUZSLC9
  call_operation(qv_nclass, rt, {Value(kSocketClass), Value(), Value(kAttributeAddress), Value(kMethodAddress)});
  member(rt, kStartupCall);
  set_member(rt, kFeedbackMember, false);
  set_member(rt, kMultiSendMember, false);
  return {};
}

Value listen(Runtime& rt, Args) {  // MUZSLC10
  TableOnly table_only(rt);
  open_gateway_connection(rt);
  send_veto(rt, "BIND");
  send_veto(rt, member(rt, kMultiSendMember).logical() ? "MULTISENDON" : "MULTISENDOFF");
  send_veto(rt, member(rt, kFeedbackMember).logical() ? "FEEDBACKON" : "FEEDBACKOFF");
  return {};
}

}  // namespace

void register_socket_method_operations(FunctionRegistry& registry) {
  const std::pair<const char*, Value (*)(Runtime&, Args)> methods[] = {
      {"MUZSLC1", connect},          {"MUZSLC2", send_data},   {"MUZSLC3", data_arrival},
      {"MUZSLC4", close},            {"MUZSLC5", startup},     {"MUZSLC7", send_veto_method},
      {"MUZSLC8", new_connection},   {"MUZSLC9", main_method}, {"MUZSLC10", listen},
  };
  for (const auto& [name, function] : methods) registry.set(name, function);
}

}  // namespace qv
