#pragma once
// Where the table layer, once installed, lets the error handler close every open table
// before the process ends (a runtime service; empty while there is no table layer).

#include <functional>

namespace qv {

class Runtime;

struct TableClosing {
  std::function<void(Runtime&)> close_all;
};

}  // namespace qv
