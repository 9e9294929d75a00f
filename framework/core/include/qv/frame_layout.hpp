#pragma once
// Where a script function's or a lexical code block's parameters and locals live while it runs.

#include <cstddef>
#include <memory>
#include <vector>

#include "qv/value.hpp"

namespace qv {

// A local that outlives its call: shared between a frame and the code blocks made in it, or a
// STATIC shared by every call.
using Cell = std::shared_ptr<Value>;

struct FrameLayout {
  // One parameter's place: a plain slot, or a cell when a code block captures it.
  struct Place {
    bool cell = false;
    std::size_t index = 0;
  };

  std::size_t locals = 0;  // plain slots, nil at entry
  std::size_t cells = 0;   // shared slots, fresh nil cells at entry
  std::vector<Place> parameters;
};

// Where the running frame's locals start on the interpreter's stacks, and the captured locals of
// the running code block.
struct FramePosition {
  std::size_t locals = 0;
  std::size_t cells = 0;
  const std::vector<Cell>* upvalues = nullptr;
};

}  // namespace qv
