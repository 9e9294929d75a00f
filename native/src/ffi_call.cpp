#include "ffi_call.hpp"

#include <ffi.h>

#include <array>

#include "qv/native_call_record.hpp"

namespace qv::native {

std::optional<std::int32_t> call_returning_int32(void* function, std::span<const NativeArgument> arguments) {
  if (!function || arguments.size() > kMaxArguments) return std::nullopt;

  // libffi reads each argument through a pointer to its storage, so the values stay put here.
  std::array<NativeArgument, kMaxArguments> storage{};
  std::array<ffi_type*, kMaxArguments> types{};
  std::array<void*, kMaxArguments> values{};
  for (std::size_t i = 0; i < arguments.size(); ++i) {
    storage[i] = arguments[i];
    if (auto* n = std::get_if<std::int32_t>(&storage[i])) {
      types[i] = &ffi_type_sint32;
      values[i] = n;
    } else {
      types[i] = &ffi_type_pointer;
      values[i] = std::get_if<const char*>(&storage[i]);
    }
  }

  ffi_cif cif;
  if (ffi_prep_cif(&cif, FFI_DEFAULT_ABI, static_cast<unsigned>(arguments.size()), &ffi_type_sint32, types.data()) !=
      FFI_OK)
    return std::nullopt;

  // Integral results come back widened to a whole register.
  ffi_arg result = 0;
  ffi_call(&cif, FFI_FN(function), &result, values.data());
  return static_cast<std::int32_t>(static_cast<std::uint32_t>(result));
}

}  // namespace qv::native
