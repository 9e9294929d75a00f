#include "qv/trace_screen.hpp"

#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {
std::string field_text(const Value& v) { return v.is_number() ? number_to_text(v) : v.text(); }
}  // namespace

void show_trace_screen(Runtime& rt, std::string_view title, std::initializer_list<TraceLine> lines) {
  if (!rt.visible()) return;
  Console& console = rt.console();
  console.set_colour(kTraceColour);
  console.clear();
  // Each line follows a line break, so the title stands on the second row.
  std::string screen = "\n" + std::string(title) + "\n\n";
  for (const TraceLine& line : lines) screen += "\n" + std::string(line.label) + field_text(line.value);
  console.write(screen);
  console.wait_key();
}

}  // namespace qv
