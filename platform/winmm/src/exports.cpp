// The exported string-command functions: lock, parse, run, wait, reply,
// notify, trace.
#include "winmm.hpp"

#include <filesystem>
#include <mutex>
#include <string>

#include "command_executor.hpp"
#include "command_parser.hpp"
#include "error_text.hpp"
#include "reply.hpp"
#include "trace_log.hpp"

namespace winmm {
namespace {

// "play ... wait": the calling thread waits, with the lock released so that
// another thread may stop or close the device meanwhile.
void wait_while_playing(DeviceRegistry& registry, std::unique_lock<std::mutex>& held, unsigned id) {
  for (;;) {
    registry.poll_all();
    const MediaDevice* device = registry.find(id);
    if (device == nullptr || device->mode() != Mode::Playing) return;
    registry.wait_for_news(held);
  }
}

// The file an open (or a play that opens) looked for, as the operating system resolves it.
std::string looked_for(const std::string& element) {
  std::error_code error;
  const std::filesystem::path absolute = std::filesystem::absolute(element, error);
  return error ? element : absolute.string();
}

// What the trace notes beside the result: a fallback the caller cannot see,
// or where a file that cannot be found was looked for.
std::string note_for(const Command& command, const DeviceRegistry& registry, MciError error) {
  if (command.verb != Verb::Open && command.verb != Verb::Play) return {};
  if (error == MCIERR_FILE_NOT_FOUND)
    return "no such file: " + looked_for(command.verb == Verb::Open ? command.open.element : command.device);
  const std::string& name = command.open.alias.empty() ? command.device : command.open.alias;
  const MediaDevice* device = registry.find(command.verb == Verb::Open && command.open.alias.empty()
                                                ? command.open.element
                                                : name);
  if (device == nullptr) return {};
  if (!device->failure().empty()) return device->failure();
  if (command.verb == Verb::Open && device->sound_discarded()) return "no sound output could be opened: sound is discarded";
  return {};
}

struct Outcome {
  MciError error = kOk;
  std::string note;
};

Outcome run_command(const char* text, std::uintptr_t callback_window, std::string& reply) {
  Outcome outcome;
  if (text == nullptr) {
    outcome.error = MCIERR_MISSING_COMMAND_STRING;
    return outcome;
  }
  DeviceRegistry& registry = DeviceRegistry::instance();
  std::vector<Notification> notifications;
  {
    std::unique_lock<std::mutex> held(registry.lock());
    outcome.error = registry.start_media_framework();
    Command command;
    if (outcome.error == kOk) {
      registry.poll_all();
      outcome.error = parse_command(text, command);
    }
    if (outcome.error == kOk) outcome.error = execute_command(command, registry, callback_window, reply);
    outcome.note = note_for(command, registry, outcome.error);
    if (outcome.error == kOk && command.wait && command.verb == Verb::Play) {
      if (command.all) {
        for (const auto& device : registry.devices()) wait_while_playing(registry, held, device->id());
      } else if (const MediaDevice* device = registry.find(command.device); device != nullptr) {
        wait_while_playing(registry, held, device->id());
      }
    }
    registry.take_notifications(notifications);
  }
  deliver_notifications(notifications);
  return outcome;
}

}  // namespace

MciError send_string(const char* command, char* return_buffer, unsigned return_length, void* callback_window) {
  std::string reply;
  Outcome outcome = run_command(command, reinterpret_cast<std::uintptr_t>(callback_window), reply);
  // Always written (empty on failure) so that callers never read stale text.
  if (outcome.error != kOk) reply.clear();
  const MciError copy_result = copy_to_buffer(reply, return_buffer, return_length);
  if (outcome.error == kOk) outcome.error = copy_result;
  trace_call(command, outcome.error, outcome.note);
  return outcome.error;
}

}  // namespace winmm

extern "C" MCIERROR mciSendStringA(const char* command, char* returnBuffer, unsigned returnLength,
                                   void* callbackWindow) {
  return winmm::send_string(command, returnBuffer, returnLength, callbackWindow);
}

extern "C" MCIDEVICEID mciGetDeviceIDA(const char* device) {
  if (device == nullptr) return 0;
  winmm::DeviceRegistry& registry = winmm::DeviceRegistry::instance();
  std::lock_guard<std::mutex> guard(registry.lock());
  const winmm::MediaDevice* found = registry.find(device);
  return found != nullptr ? found->id() : 0;
}

extern "C" int mciGetErrorStringA(unsigned error, char* buffer, unsigned length) {
  const std::string_view text = winmm::error_text(error);
  if (text.empty() || buffer == nullptr || length == 0) return 0;
  winmm::copy_to_buffer(text, buffer, length);
  return 1;
}
