#include <cstdint>

#include "qv/native_calls.hpp"
#include "qv/runtime.hpp"

namespace qv {

Value strptr(Runtime&, Args args) {
  const Value& text = arg(args, 1);
  if (!text.is_text()) return Value(0);  // nil, numbers, logicals, dates; other kinds unsupported
  // std::string keeps a zero byte after its characters, also when it is empty.
  return Value(static_cast<std::int64_t>(reinterpret_cast<std::uintptr_t>(text.text().c_str())));
}

}  // namespace qv
