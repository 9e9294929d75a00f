// The exported C functions: lock, parse, run, reply, trace.
#include "winmm.hpp"

#include <mutex>
#include <string>

#include "command_executor.hpp"
#include "command_parser.hpp"
#include "error_text.hpp"
#include "reply.hpp"
#include "trace_log.hpp"

namespace winmm {
namespace {

MciError run_command(const char* text, std::string& reply) {
  if (text == nullptr) return MCIERR_MISSING_COMMAND_STRING;
  DeviceRegistry& registry = DeviceRegistry::instance();
  std::lock_guard<std::mutex> guard(registry.lock());
  if (const MciError error = registry.start_media_framework(); error != kOk) return error;
  registry.poll_all();
  Command command;
  if (const MciError error = parse_command(text, command); error != kOk) return error;
  return execute_command(command, registry, reply);
}

}  // namespace
}  // namespace winmm

extern "C" MCIERROR mciSendStringA(const char* command, char* return_buffer, unsigned return_length,
                                   void* /*callback_window: notifications are not posted*/) {
  std::string reply;
  winmm::MciError result = winmm::run_command(command, reply);
  // Always written (empty on failure) so that callers never read stale text.
  if (result != winmm::kOk) reply.clear();
  const winmm::MciError copy_result = winmm::copy_to_buffer(reply, return_buffer, return_length);
  if (result == winmm::kOk) result = copy_result;
  winmm::trace_call(command, result);
  return result;
}

extern "C" int mciGetErrorStringA(unsigned error, char* buffer, unsigned length) {
  const std::string_view text = winmm::error_text(error);
  if (text.empty() || buffer == nullptr || length == 0) return 0;
  winmm::copy_to_buffer(text, buffer, length);
  return 1;
}
