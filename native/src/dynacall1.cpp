/*
 * Runs a native call from a record of function name, library name, count and arguments.
 * perform_native_call() converts the arguments, finds the library and then the function, and makes
 * the call; a miss on the way comes back as kNotFound. calldll32() enters with its text positions
 * marked as addresses, dynacall1() with none marked.
 */
#include <array>
#include <cstdint>

#include "argument_conversion.hpp"
#include "ffi_call.hpp"
#include "function_lookup.hpp"
#include "native_call.hpp"
#include "qv/library_loader.hpp"
#include "qv/library_ring.hpp"
#include "qv/native_calls.hpp"
#include "qv/runtime.hpp"

namespace qv {

namespace native {

namespace {
// A marked number came from strptr() and passes at pointer width; to_native_argument() would keep
// only its low 32 bits and ruin a 64-bit address.
NativeArgument convert(const Value& v, bool is_address) {
  if (is_address && v.is_number())
    return reinterpret_cast<const char*>(static_cast<std::uintptr_t>(v.integer()));
  return to_native_argument(v);
}

// A library the process already has takes no ring slot; only a fresh load moves the ring on.
library_loader::ModuleHandle find_library(Runtime& rt, const std::string& name) {
  if (library_loader::ModuleHandle loaded = library_loader::find_loaded(name)) return loaded;
  return rt.service<LibraryRing>().load(name);
}
}  // namespace

Value perform_native_call(Runtime& rt, Args record, AddressPositions addresses) {
  const Value& function_name = arg(record, call_record::kFunction);
  const Value& library_name = arg(record, call_record::kLibrary);
  const Value& count_value = arg(record, call_record::kCount);
  if (!function_name.is_text() || !library_name.is_text()) return Value(kNotFound);

  const std::int64_t count = count_value.integer();
  // Checked before the casts to std::size_t, where -1 would become a huge count and overrun the
  // array.
  if (count < 0 || count > static_cast<std::int64_t>(kMaxArguments)) return Value(kNotFound);

  std::array<NativeArgument, kMaxArguments> arguments{};
  for (std::size_t i = 0; i < static_cast<std::size_t>(count); ++i)
    arguments[i] = convert(arg(record, call_record::kFirstArgument + i), addresses.test(i));

  // A null library needs no check of its own, since find_function() answers null for it.
  library_loader::ModuleHandle library = find_library(rt, library_name.text());
  void* function = find_function(library, function_name.text());
  if (!function) return Value(kNotFound);

  const auto result =
      call_returning_int32(function, std::span<const NativeArgument>(arguments.data(), static_cast<std::size_t>(count)));
  return result ? Value(*result) : Value(kNotFound);
}

}  // namespace native

Value dynacall1(Runtime& rt, Args args) {
  // Called directly, texts among the arguments pass their own addresses.
  return native::perform_native_call(rt, args, {});
}

}  // namespace qv
