// Test processes on Windows: CreateProcessA with inherited standard handles, pipes, and
// TerminateProcess for a kill.
#include <windows.h>
#include <fcntl.h>
#include <io.h>

#include "process.hpp"

namespace qv::test {

namespace {
// The exit code a killed process is given, reported as "did not exit normally".
constexpr UINT kKilledCode = 0xDEAD;
// Exit codes from this value on are the system's error statuses (an access violation, ...).
constexpr DWORD kFirstErrorStatus = 0xC0000000;

HANDLE handle_of(ProcessId pid) { return reinterpret_cast<HANDLE>(pid); }

// One argument as the C runtime's command-line parser reads it back: quoted when it holds blanks
// or quotes, backslashes doubled only before a quote.
std::string quoted(const std::string& arg) {
  if (!arg.empty() && arg.find_first_of(" \t\n\v\"") == std::string::npos) return arg;
  std::string out = "\"";
  std::size_t backslashes = 0;
  for (char c : arg) {
    if (c == '\\') {
      ++backslashes;
      continue;
    }
    if (c == '"') backslashes = backslashes * 2 + 1;
    out.append(backslashes, '\\');
    backslashes = 0;
    out += c;
  }
  out.append(backslashes * 2, '\\');
  out += '"';
  return out;
}

std::string command_line(const std::vector<std::string>& argv) {
  std::string line;
  for (const std::string& a : argv) {
    if (!line.empty()) line += ' ';
    line += quoted(a);
  }
  return line;
}

SECURITY_ATTRIBUTES inheritable() {
  SECURITY_ATTRIBUTES sa{};
  sa.nLength = sizeof sa;
  sa.bInheritHandle = TRUE;
  return sa;
}

HANDLE open_inheritable(const std::string& path, DWORD access, DWORD disposition) {
  SECURITY_ATTRIBUTES sa = inheritable();
  return ::CreateFileA(path.c_str(), access, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE, &sa, disposition,
                       FILE_ATTRIBUTE_NORMAL, nullptr);
}

ProcessId start(const std::vector<std::string>& argv, HANDLE in, HANDLE out, HANDLE err) {
  STARTUPINFOA startup{};
  startup.cb = sizeof startup;
  startup.dwFlags = STARTF_USESTDHANDLES;
  startup.hStdInput = in;
  startup.hStdOutput = out;
  startup.hStdError = err;
  PROCESS_INFORMATION info{};
  std::string line = command_line(argv);
  if (!::CreateProcessA(argv[0].c_str(), line.data(), nullptr, nullptr, TRUE, 0, nullptr, nullptr, &startup, &info))
    return kNoProcess;
  ::CloseHandle(info.hThread);
  return reinterpret_cast<ProcessId>(info.hProcess);
}

int status_of(DWORD code) {
  if (code == kKilledCode || code >= kFirstErrorStatus) return -1;
  return static_cast<int>(code);
}

// Reads the exit code and gives the handle back.
int finished(ProcessId pid) {
  DWORD code = 0;
  const bool got = ::GetExitCodeProcess(handle_of(pid), &code) != 0;
  ::CloseHandle(handle_of(pid));
  return got ? status_of(code) : -1;
}
}  // namespace

Spawned spawn_captured(const std::string& program, const std::vector<std::string>& args, const std::string& out_path,
                       const std::string& err_path) {
  Spawned s{kNoProcess, out_path, err_path};
  HANDLE in = open_inheritable("NUL", GENERIC_READ, OPEN_EXISTING);
  HANDLE out = open_inheritable(out_path, GENERIC_WRITE, CREATE_ALWAYS);
  HANDLE err = open_inheritable(err_path, GENERIC_WRITE, CREATE_ALWAYS);
  if (in != INVALID_HANDLE_VALUE && out != INVALID_HANDLE_VALUE && err != INVALID_HANDLE_VALUE) {
    std::vector<std::string> argv{program};
    argv.insert(argv.end(), args.begin(), args.end());
    s.pid = start(argv, in, out, err);
  }
  for (HANDLE h : {in, out, err})
    if (h != INVALID_HANDLE_VALUE) ::CloseHandle(h);
  return s;
}

int wait_status(ProcessId pid) {
  if (pid == kNoProcess || ::WaitForSingleObject(handle_of(pid), INFINITE) != WAIT_OBJECT_0) return -1;
  return finished(pid);
}

std::optional<int> poll_status(ProcessId pid) {
  if (pid == kNoProcess) return -1;
  const DWORD state = ::WaitForSingleObject(handle_of(pid), 0);
  if (state == WAIT_TIMEOUT) return std::nullopt;
  if (state != WAIT_OBJECT_0) return -1;
  return finished(pid);
}

void kill_process(ProcessId pid) {
  if (pid != kNoProcess) ::TerminateProcess(handle_of(pid), kKilledCode);
}

PipedChild spawn_piped(const std::vector<std::string>& argv) {
  PipedChild child;
  if (argv.empty()) return child;
  SECURITY_ATTRIBUTES sa = inheritable();
  HANDLE in_read = nullptr;
  HANDLE in_write = nullptr;
  HANDLE out_read = nullptr;
  HANDLE out_write = nullptr;
  if (!::CreatePipe(&in_read, &in_write, &sa, 0)) return child;
  if (!::CreatePipe(&out_read, &out_write, &sa, 0)) {
    ::CloseHandle(in_read);
    ::CloseHandle(in_write);
    return child;
  }
  // The test's own ends stay here, so the child sees its input end when the test closes it.
  ::SetHandleInformation(in_write, HANDLE_FLAG_INHERIT, 0);
  ::SetHandleInformation(out_read, HANDLE_FLAG_INHERIT, 0);
  child.pid = start(argv, in_read, out_write, ::GetStdHandle(STD_ERROR_HANDLE));
  ::CloseHandle(in_read);
  ::CloseHandle(out_write);
  if (child.pid == kNoProcess) {
    ::CloseHandle(in_write);
    ::CloseHandle(out_read);
    return child;
  }
  child.to = ::_open_osfhandle(reinterpret_cast<intptr_t>(in_write), _O_BINARY);
  const int from = ::_open_osfhandle(reinterpret_cast<intptr_t>(out_read), _O_RDONLY | _O_BINARY);
  child.from = from >= 0 ? ::_fdopen(from, "rb") : nullptr;
  return child;
}

bool write_all(int fd, std::string_view text) {
  return ::_write(fd, text.data(), static_cast<unsigned>(text.size())) == static_cast<int>(text.size());
}

void close_input(int fd) { ::_close(fd); }

}  // namespace qv::test
