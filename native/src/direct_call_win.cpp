// The native call on Windows x64 without libffi. Every argument is a 32-bit integer or an
// address, and the Windows x64 convention passes each in its own 64-bit slot (the first four in
// registers, the rest on the stack), so calling through a function type of as many 64-bit
// integer parameters is exact; the 32-bit result comes back in the low half of the register.
#include <array>
#include <cstdint>

#include "ffi_call.hpp"
#include "qv/native_call_record.hpp"

namespace qv::native {

namespace {
using Slot = std::intptr_t;

Slot slot_of(const NativeArgument& argument) {
  if (const auto* n = std::get_if<std::int32_t>(&argument)) return *n;
  return reinterpret_cast<Slot>(std::get<const char*>(argument));
}

template <class... Slots>
std::int32_t call_with(void* function, Slots... slots) {
  using Function = std::int32_t (*)(Slots...);
  return reinterpret_cast<Function>(function)(slots...);
}
}  // namespace

std::optional<std::int32_t> call_returning_int32(void* function, std::span<const NativeArgument> arguments) {
  if (!function || arguments.size() > kMaxArguments) return std::nullopt;
  std::array<Slot, kMaxArguments> s{};
  for (std::size_t i = 0; i < arguments.size(); ++i) s[i] = slot_of(arguments[i]);
  switch (arguments.size()) {
    case 0: return call_with(function);
    case 1: return call_with(function, s[0]);
    case 2: return call_with(function, s[0], s[1]);
    case 3: return call_with(function, s[0], s[1], s[2]);
    case 4: return call_with(function, s[0], s[1], s[2], s[3]);
    case 5: return call_with(function, s[0], s[1], s[2], s[3], s[4]);
    case 6: return call_with(function, s[0], s[1], s[2], s[3], s[4], s[5]);
    case 7: return call_with(function, s[0], s[1], s[2], s[3], s[4], s[5], s[6]);
    case 8: return call_with(function, s[0], s[1], s[2], s[3], s[4], s[5], s[6], s[7]);
    default: return std::nullopt;
  }
}

}  // namespace qv::native
