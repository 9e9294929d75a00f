#pragma once
// The object layer's error lines and how it ends the program after printing one.

#include <initializer_list>
#include <string_view>

namespace qv {

class Runtime;

inline constexpr std::string_view kClassNotFoundLine = "Error : class not found";
inline constexpr std::string_view kObjectNotFoundLine = " ERROR : OBJECT NOT FOUND ";
inline constexpr std::string_view kMotherClassLine = " Error Mother Class not found ! ";
inline constexpr std::string_view kMotherClassNameLabel = " Mother Class Name :- ";
inline constexpr std::string_view kMethodLinePrefix = "Error : Method ";
inline constexpr std::string_view kAttributeLinePrefix = "Error : Attribute ";
inline constexpr std::string_view kNotFoundSuffix = " Not Found";

// A failed program: the exit status says so.
inline constexpr int kObjectErrorExitStatus = 1;

// Prints each line on the console, closes the open tables and ends the process with
// kObjectErrorExitStatus through the GUI kit seam.
[[noreturn]] void end_with_object_error(Runtime& rt, std::initializer_list<std::string_view> lines);

}  // namespace qv
