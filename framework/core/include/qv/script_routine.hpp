#pragma once
// A function written in a script, as the interpreter calls it: its arguments go straight into the
// slots of the frame it enters, with no argument list in between.

#include "qv/frame_layout.hpp"
#include "qv/value.hpp"

namespace qv {

class Runtime;

class ScriptRoutine {
 public:
  virtual const FrameLayout& layout() const = 0;
  // Runs the body in the frame the interpreter has just entered for it.
  virtual Value run_body(Runtime& rt) const = 0;

 protected:
  ~ScriptRoutine() = default;
};

}  // namespace qv
