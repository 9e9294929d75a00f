// CHR ASC ISDIGIT ISALPHA ISUPPER ISLOWER
// Characters are bytes; the tests know ASCII letters and digits only, whatever the locale.

#include "builtin_library.hpp"
#include "qv/runtime.hpp"

namespace qv::expr {

namespace {

constexpr Builtin kChr{"CHR", 1104};
constexpr Builtin kAsc{"ASC", 1107};
constexpr Builtin kIsdigit{"ISDIGIT", 2029};
constexpr Builtin kIsalpha{"ISALPHA", 2030};
constexpr Builtin kIsupper{"ISUPPER", 2031};
constexpr Builtin kIslower{"ISLOWER", 2032};
constexpr std::int64_t kByteValues = 256;

// CHR(n): the byte n modulo 256, so CHR(256 + 65) is "A" and CHR(-1) is byte 255.
Value chr(Runtime& rt, Args args) {
  const std::int64_t code = (number_argument(rt, kChr, args, 1).integer() % kByteValues + kByteValues) % kByteValues;
  return Value(std::string(1, static_cast<char>(static_cast<unsigned char>(code))));
}

// ASC(text): the first byte's value, 0 for an empty text.
Value asc(Runtime& rt, Args args) {
  const std::string& s = text_argument(rt, kAsc, args, 1);
  return Value(s.empty() ? 0 : static_cast<int>(static_cast<unsigned char>(s.front())));
}

constexpr bool is_digit(char c) { return c >= '0' && c <= '9'; }
constexpr bool is_upper(char c) { return c >= 'A' && c <= 'Z'; }
constexpr bool is_lower(char c) { return c >= 'a' && c <= 'z'; }
constexpr bool is_alpha(char c) { return is_upper(c) || is_lower(c); }

// The test applied to the text's first character; an empty text passes none.
template <bool (*Test)(char)>
void add_first_character_test(FunctionRegistry& registry, const Builtin& fn) {
  registry.add(fn.name, [&fn](Runtime& rt, Args args) {
    const std::string& s = text_argument(rt, fn, args, 1);
    return Value(!s.empty() && Test(s.front()));
  });
}

}  // namespace

void register_character_builtins(FunctionRegistry& registry) {
  registry.add(kChr.name, chr);
  registry.add(kAsc.name, asc);
  add_first_character_test<is_digit>(registry, kIsdigit);
  add_first_character_test<is_alpha>(registry, kIsalpha);
  add_first_character_test<is_upper>(registry, kIsupper);
  add_first_character_test<is_lower>(registry, kIslower);
}

}  // namespace qv::expr
