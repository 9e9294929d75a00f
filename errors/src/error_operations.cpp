/*
 * Adapts the error handler, the log and the step map to the calling form of registered functions.
 * Registration binds each name to a wrapper, which takes its arguments by position from 1,
 * converts them and passes them on. Log handles travel as plain numbers: the one an opening call
 * returns goes to the line calls and finally to html_end_op, which closes the file.
 */
#include "qv/error_operations.hpp"

#include <utility>

#include "qv/error_handler.hpp"
#include "qv/error_log.hpp"
#include "qv/error_log_settings.hpp"
#include "qv/error_record_value.hpp"
#include "qv/function_registry.hpp"
#include "qv/network_error.hpp"
#include "qv/runtime.hpp"
#include "qv/step_map_lookup.hpp"

namespace qv {

namespace {
// A value that is not a number becomes kNoLog, which the log's writing and closing functions
// ignore.
int handle_of(const Value& v) { return v.is_number() ? static_cast<int>(v.integer()) : kNoLog; }
}  // namespace

void register_error_operations(FunctionRegistry& registry) {
  const std::pair<const char*, Value (*)(Runtime&, Args)> operations[] = {
      {"ERRORSYS", errorsys},
      {"DEFERROR", deferror},
      {"ERRORMESSAGE", errormessage},
      {"SHOWERROR", showerror},
      {"_LSHOWDETAILERROR", lshowdetailerror},
      {"HTML_ERRORLOG", html_errorlog_op},
      {"HTML_INI", html_ini_op},
      {"HTML_LINETEXT", html_linetext_op},
      {"HTML_LINE", html_line_op},
      {"HTML_END", html_end_op},
      {"_SETERRORLOGFILE", seterrorlogfile},
      {"QV_ESMAP", qv_esmap},
      {"NETERR", neterr},
  };
  for (const auto& [name, function] : operations) registry.add(name, function);
}

Value errorsys(Runtime& rt, Args) {
  install_error_handler(rt);
  return {};
}

Value deferror(Runtime& rt, Args args) { return default_error(rt, error_record_from_value(arg(args, 1))); }

Value errormessage(Runtime&, Args args) { return Value(error_message(error_record_from_value(arg(args, 1)))); }

Value showerror(Runtime& rt, Args args) {
  const Value& record = arg(args, 2);
  // show_error does not return, so the record below is converted only when one was passed.
  if (record.is_nil()) show_error(rt, arg(args, 1).text(), nullptr);
  const ErrorRecord e = error_record_from_value(record);
  show_error(rt, arg(args, 1).text(), &e);
}

Value lshowdetailerror(Runtime& rt, Args args) {
  bool& detail = rt.service<ErrorLogSettings>().show_detail;
  // Read before the assignment, so the caller gets the previous setting and can restore it
  // afterwards.
  const bool was = detail;
  if (!arg(args, 1).is_nil()) detail = arg(args, 1).logical();
  return Value(was);
}

Value html_errorlog_op(Runtime& rt, Args) { return Value(html_errorlog(rt)); }

Value html_ini_op(Runtime& rt, Args args) { return Value(html_ini(rt, arg(args, 1).text(), arg(args, 2).text())); }

Value html_linetext_op(Runtime& rt, Args args) {
  html_linetext(rt, handle_of(arg(args, 1)), arg(args, 2).text());
  return {};
}

Value html_line_op(Runtime& rt, Args args) {
  html_line(rt, handle_of(arg(args, 1)));
  return {};
}

Value html_end_op(Runtime& rt, Args args) {
  html_end(rt, handle_of(arg(args, 1)));
  return {};
}

Value seterrorlogfile(Runtime& rt, Args args) {
  set_error_log_file(rt, arg(args, 1).text());
  return {};
}

Value qv_esmap(Runtime& rt, Args args) {
  return Value(map_frame(rt, arg(args, 1).text(), static_cast<long long>(arg(args, 2).integer())));
}

Value neterr(Runtime& rt, Args args) {
  bool& flag = rt.service<NetworkError>().flag;
  // Without an argument the flag is only read; with one, the result is the value just set, unlike
  // lshowdetailerror.
  if (!arg(args, 1).is_nil()) flag = arg(args, 1).logical();
  return Value(flag);
}

}  // namespace qv
