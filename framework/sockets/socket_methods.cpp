// The socket class's methods MUZSLC1 to MUZSLC10 (there is no 6): each turns a request into
// traffic over the connection "MYCON" to the gateway "TCPIP".
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <array>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <string>

#include "qv/connections.hpp"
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
  send_data_of(rt, kDataMember);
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

class OpenFile {
 public:
  explicit OpenFile(int fd) : fd_(fd) {}
  ~OpenFile() {
    if (fd_ >= 0) ::close(fd_);
  }
  OpenFile(const OpenFile&) = delete;
  OpenFile& operator=(const OpenFile&) = delete;
  int fd() const { return fd_; }

 private:
  int fd_;
};

std::string ignored_path_file(Runtime& rt, const std::string& why) {
  rt.console().write_line(std::string(kIgnoredPathFilePrefix) + why);
  return {};
}

// The path file's text. A missing file reads as an empty text; so does anything but a small
// regular file (a folder, a device, a FIFO, a huge file), with a console line saying why.
std::string read_storage_path_file(Runtime& rt) {
  // Non-blocking, so a FIFO without a writer cannot hold up the start-up.
  const OpenFile file(::open(std::string(kStoragePathFile).c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK));
  if (file.fd() < 0) return errno == ENOENT ? std::string() : ignored_path_file(rt, std::strerror(errno));
  struct stat st {};
  if (::fstat(file.fd(), &st) != 0) return ignored_path_file(rt, std::strerror(errno));
  if (!S_ISREG(st.st_mode)) return ignored_path_file(rt, "not a regular file");
  const std::string too_large = "larger than " + std::to_string(kMaxStoragePathFileBytes) + " bytes";
  if (static_cast<std::uintmax_t>(st.st_size) > kMaxStoragePathFileBytes) return ignored_path_file(rt, too_large);
  std::string text;
  std::array<char, kMaxStoragePathFileBytes / 16> chunk{};
  for (;;) {
    const ssize_t n = ::read(file.fd(), chunk.data(), chunk.size());
    if (n == 0) break;
    if (n < 0) {
      if (errno == EINTR) continue;
      return ignored_path_file(rt, std::strerror(errno));
    }
    text.append(chunk.data(), static_cast<std::size_t>(n));
    // The file may grow while it is read.
    if (text.size() > kMaxStoragePathFileBytes) return ignored_path_file(rt, too_large);
  }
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
  send_data_of(rt, kDataMember);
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
