#include "qv/error_log.hpp"

#include "log_lock.hpp"
#include "qv/error_log_settings.hpp"
#include "qv/gui_kit.hpp"
#include "qv/os_log_file.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

constexpr std::string_view kStyle =
    "<style> body{ font-family: sans-serif;background-color: #ffffff;font-size: 75%;color: #000000;}h1{font-family: sans-serif;font-size: 150%;color: #0000cc;font-weight: bold;background-color: #f0f0f0;}.updated{font-family: sans-serif;color: #cc0000;font-size: 110%;}.normaltext{font-family: sans-serif;font-size: 100%;color: #000000;font-weight: normal;text-transform: none;text-decoration: none;}</style>";
constexpr std::string_view kCannotOpen = "Can`t open errorlog file ";
constexpr std::string_view kCannotOpenTitle = "Error";
constexpr std::string_view kLineBreak = "<BR>";
constexpr std::string_view kRule = "<HR>";
constexpr std::string_view kClosingTags = "</BODY></HTML>";

// A log that cannot be written loses the rest of its entry.
void write_all(int fd, std::string_view text) { os::append_to_log(fd, text); }

std::string header(std::string_view title) {
  std::string h = "<HTML><HEAD><TITLE>";
  h += title;
  h += "</TITLE></HEAD>";
  h += kStyle;
  h += "<BODY>";
  h += kCrLf;
  h += "<H1 Align=Center>";
  h += title;
  h += "</H1><BR>";
  h += kCrLf;
  return h;
}

bool logging(Runtime& rt) { return rt.service<ErrorLogSettings>().logging; }

bool writable(Runtime& rt, int handle) {
  return handle >= 0 && logging(rt) && rt.service<ErrorLogFiles>().open.contains(handle);
}

int create_or_complain(Runtime& rt, std::string_view path) {
  const int fd = os::create_log(std::string(path));
  if (fd < 0) rt.seams().gui.active().message_stop(std::string(kCannotOpen) + std::string(path), kCannotOpenTitle);
  return fd;
}

// Locks a freshly opened file and hands it out as a handle; kNoLog when the lock is not granted.
int adopt_locked(Runtime& rt, int fd) {
  const os::LockAttempt lock = detail::lock_log_exclusively(fd);
  if (lock != os::LockAttempt::Granted) {
    rt.service<ErrorLogFiles>().busy_at_last_open = lock == os::LockAttempt::Busy;
    os::close_log(fd);
    return kNoLog;
  }
  rt.service<ErrorLogFiles>().open.insert(fd);
  return fd;
}

}  // namespace

int html_errorlog(Runtime& rt) {
  rt.service<ErrorLogFiles>().busy_at_last_open = false;
  if (!logging(rt)) return kNoLog;
  const std::string path = error_log_path(rt);
  const os::LogOpen existing = os::open_log(path);
  int fd = existing.fd;
  if (fd < 0) {
    if (!existing.missing) return kNoLog;
    fd = create_or_complain(rt, path);
    if (fd < 0) return kNoLog;
  }
  fd = adopt_locked(rt, fd);
  if (fd < 0) return kNoLog;
  // Decided under the lock: a process that created the file a moment earlier has written its
  // header already, and this one appends after it instead of starting the file again.
  if (os::log_size(fd) == 0) {
    write_all(fd, header(kLogTitle));
    html_line(rt, fd);
  }
  return fd;
}

int html_ini(Runtime& rt, std::string_view path, std::string_view title) {
  rt.service<ErrorLogFiles>().busy_at_last_open = false;
  if (!logging(rt)) return kNoLog;
  int fd = create_or_complain(rt, path);
  if (fd < 0) return kNoLog;
  fd = adopt_locked(rt, fd);
  if (fd < 0) return kNoLog;
  if (!os::empty_log(fd)) {
    html_end(rt, fd);
    return kNoLog;
  }
  write_all(fd, header(title));
  return fd;
}

std::string log_text_line(std::string_view text) {
  std::string line(trim_right(text));
  line += kLineBreak;
  line += kCrLf;
  return line;
}

void html_linetext(Runtime& rt, int handle, std::string_view text) {
  if (!writable(rt, handle)) return;
  write_all(handle, log_text_line(text));
}

void html_line(Runtime& rt, int handle) {
  if (!writable(rt, handle)) return;
  std::string line(kRule);
  line += kCrLf;
  write_all(handle, line);
}

void html_end(Runtime& rt, int handle) {
  auto& open = rt.service<ErrorLogFiles>().open;
  if (!open.contains(handle)) return;
  if (logging(rt)) write_all(handle, kClosingTags);
  // Closed even with logging switched off meanwhile, so the lock never outlives the entry.
  open.erase(handle);
  os::close_log(handle);
}

}  // namespace qv
