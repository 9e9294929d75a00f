// A rectangle as the command language writes it: left, top, width, height.
#pragma once

#include <cstdint>

namespace winmm {

struct Rect {
  std::int64_t x = 0;
  std::int64_t y = 0;
  std::int64_t width = 0;
  std::int64_t height = 0;

  bool operator==(const Rect&) const = default;
};

}  // namespace winmm
