// Loads arbitrary scripts and, when they load without loops, runs MAIN (a loop may legitimately
// never end); load and run-time errors are expected, crashes are not.
#include <cstddef>
#include <cstdint>
#include <sstream>
#include <string_view>

#include "fuzz_support.hpp"
#include "script_loader.hpp"

namespace {
// Keeps a script that loops for ever from stalling the fuzzer.
constexpr std::size_t kMaxOutput = 1 << 16;

class BoundedBuffer : public std::stringbuf {
 protected:
  int_type overflow(int_type c) override {
    if (str().size() > kMaxOutput) throw qv::ErrorUnwind(qv::bound_error("output"));
    return std::stringbuf::overflow(c);
  }
};
// A DO WHILE, or a FOR (whose STEP may be 0), anywhere in a block.
bool has_loop(const qv::script::Block& block) {
  for (const qv::script::Statement& s : block) {
    if (s.kind == qv::script::StatementKind::While || s.kind == qv::script::StatementKind::For) return true;
    if (has_loop(s.body) || has_loop(s.recovery)) return true;
    for (const qv::script::Branch& b : s.branches)
      if (has_loop(b.body)) return true;
  }
  return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  qv::fuzz::FuzzRuntime f;
  BoundedBuffer buffer;
  std::ostream out(&buffer);
  const std::string_view source(reinterpret_cast<const char*>(data), size);
  try {
    const qv::script::LoadResult loaded = qv::script::load_script(f.rt, source, out);
    if (!loaded.program || !f.rt.functions().contains("MAIN")) return 0;
    for (const auto& fn : loaded.program->functions) {
      if (has_loop(fn->body)) return 0;
      f.limit_calls(fn->name);
    }
    f.rt.call("MAIN", {});
  } catch (const qv::ErrorUnwind&) {
  }
  return 0;
}
