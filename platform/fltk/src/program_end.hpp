#pragma once
// What closing the main window does: the kit releases its hot keys and fonts, every open table
// is closed, and the process ends with status 0.

namespace qv {
class Runtime;
}

namespace qv::fltk {

inline constexpr int kClosedExitStatus = 0;

[[noreturn]] void end_program(Runtime& rt);

}  // namespace qv::fltk
