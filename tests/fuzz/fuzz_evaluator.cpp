// Parses and evaluates arbitrary expression texts; run-time errors are expected, crashes are not.
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "fuzz_support.hpp"
#include "qv/display.hpp"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::fuzz::FuzzRuntime f;
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  // Each line is one expression, so assignments in earlier lines feed later ones.
  std::size_t start = 0;
  while (start <= text.size()) {
    std::size_t end = text.find('\n', start);
    if (end == std::string_view::npos) end = text.size();
    try {
      const qv::Value v = f.rt.evaluate(text.substr(start, end - start));
      (void)qv::display_text_within(v, std::size_t{1} << 24);
    } catch (const qv::ErrorUnwind&) {
    }
    start = end + 1;
  }
  return 0;
}
