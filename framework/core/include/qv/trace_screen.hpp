#pragma once
// The titled screens that constructors show while QV_VISIBLE is true.

#include <initializer_list>
#include <string_view>

#include "qv/value.hpp"

namespace qv {

class Runtime;

struct TraceLine {
  std::string_view label;  // already padded, ending in ": "
  Value value;             // texts as they are, numbers right-aligned in 10
};

inline constexpr std::string_view kTraceColour = "BG+/RB";

// Shows the screen and waits for a key, only when QV_VISIBLE is true.
void show_trace_screen(Runtime& rt, std::string_view title, std::initializer_list<TraceLine> lines);

}  // namespace qv
