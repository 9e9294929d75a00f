#pragma once
// The kit's toolkit part on FLTK 1.3 (Xft fonts). The display must be open.

#include <memory>

#include "qv/kit/toolkit.hpp"

namespace qv::fltk {

std::unique_ptr<kit::Toolkit> make_fltk_toolkit();

}  // namespace qv::fltk
