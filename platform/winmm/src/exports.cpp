// The exported C functions: lock, parse, run, reply, trace.
#include "winmm.h"

#include <mutex>
#include <string>

#include "command_executor.h"
#include "command_parser.h"
#include "error_text.h"
#include "reply.h"
#include "trace_log.h"

namespace winmm {
namespace {

MciError runCommand(const char* text, std::string& reply) {
  if (text == nullptr) return MCIERR_MISSING_COMMAND_STRING;
  DeviceRegistry& registry = DeviceRegistry::instance();
  std::lock_guard<std::mutex> guard(registry.lock());
  if (const MciError error = registry.startMediaFramework(); error != kOk) return error;
  registry.pollAll();
  Command command;
  if (const MciError error = parseCommand(text, command); error != kOk) return error;
  return executeCommand(command, registry, reply);
}

}  // namespace
}  // namespace winmm

extern "C" MCIERROR mciSendStringA(const char* command, char* returnBuffer, unsigned returnLength,
                                   void* /*callbackWindow: notifications are not posted*/) {
  std::string reply;
  winmm::MciError result = winmm::runCommand(command, reply);
  // Always written (empty on failure) so that callers never read stale text.
  if (result != winmm::kOk) reply.clear();
  const winmm::MciError copyResult = winmm::copyToBuffer(reply, returnBuffer, returnLength);
  if (result == winmm::kOk) result = copyResult;
  winmm::traceCall(command, result);
  return result;
}

extern "C" int mciGetErrorStringA(unsigned error, char* buffer, unsigned length) {
  const std::string_view text = winmm::errorText(error);
  if (text.empty() || buffer == nullptr || length == 0) return 0;
  winmm::copyToBuffer(text, buffer, length);
  return 1;
}
