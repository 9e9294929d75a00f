#pragma once
// A JSON string literal of a text: quotes, backslashes and control bytes escaped; bytes past
// ASCII (the tables' single-byte texts) as \u00XX, so the output is plain ASCII and valid UTF-8.
#include <string>
#include <string_view>

namespace qvtables {

inline std::string json_string(std::string_view s) {
  static constexpr char kHex[] = "0123456789abcdef";
  constexpr unsigned char kFirstPlain = 0x20, kLastPlain = 0x7E;
  std::string out = "\"";
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (c == '"' || c == '\\') {
      out += '\\';
      out += c;
    } else if (b < kFirstPlain || b > kLastPlain) {
      out += "\\u00";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out + "\"";
}

}  // namespace qvtables
