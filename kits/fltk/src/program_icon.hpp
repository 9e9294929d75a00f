#pragma once
// The program's icon resources, drawn in code: resource name to picture.

#include <memory>
#include <string_view>

#include <FL/Fl_RGB_Image.H>

namespace qv::fltk {

inline constexpr std::string_view kProgramIconName = "TELXICON";

// Nullptr for an unknown resource name (compared without regard to case).
std::unique_ptr<Fl_RGB_Image> load_icon_resource(std::string_view name);

}  // namespace qv::fltk
