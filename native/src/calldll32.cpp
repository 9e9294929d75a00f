#include <array>

#include "native_call.hpp"
#include "qv/error_record.hpp"
#include "qv/native_calls.hpp"
#include "qv/runtime.hpp"

namespace qv {

namespace {
constexpr std::size_t kNameCount = 2;
// What reading a missing name amounts to: an access past the end of the argument list.
constexpr const char* kMissingNameOperation = "array access";
}  // namespace

Value calldll32(Runtime& rt, Args args) {
  using namespace native;
  const std::size_t n = args.size();
  if (n > kMaxCallArguments) return Value(kTooManyArguments);
  if (n < kNameCount) rt.fail(bound_error(kMissingNameOperation));

  std::array<Value, call_record::kSize> record{};
  record[call_record::kFunction - 1] = args[0];
  record[call_record::kLibrary - 1] = args[1];
  record[call_record::kCount - 1] = Value(n - kNameCount);

  AddressPositions addresses;
  for (std::size_t k = kNameCount; k < n; ++k) {
    const std::size_t position = k - kNameCount;
    if (args[k].is_text()) {
      // The address of the caller's own characters, which outlive this call.
      record[call_record::kFirstArgument - 1 + position] = strptr(rt, args.subspan(k, 1));
      addresses.set(position);
    } else {
      record[call_record::kFirstArgument - 1 + position] = args[k];
    }
  }
  return perform_native_call(rt, record, addresses);
}

}  // namespace qv
