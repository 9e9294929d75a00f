#pragma once
// The generated procedures, one file each; all are entered in the FunctionRegistry.

#include "qv/value.hpp"

namespace qv::movie {

Value init_main(Runtime& rt, Args args);
Value main_procedure(Runtime& rt, Args args);
Value main_resistance(Runtime& rt, Args args);  // R8555908324_1
Value my_open(Runtime& rt, Args args);
Value my_play(Runtime& rt, Args args);
Value my_pause(Runtime& rt, Args args);
Value my_resume(Runtime& rt, Args args);
Value my_close(Runtime& rt, Args args);
Value win32_events(Runtime& rt, Args args);
Value start_server(Runtime& rt, Args args);

}  // namespace qv::movie
