#pragma once
// Splitting texts and the names a class address stands for.

#include <string>
#include <string_view>
#include <vector>

namespace qv {

class Runtime;

inline constexpr char kPathSeparator = '.';
inline constexpr char kAttributeAddressSeparator = ':';
inline constexpr char kMethodAddressSeparator = '\\';

// QV_HOOP1: the pieces between separators; empty pieces count.
std::vector<std::string> split_text(std::string_view text, char separator);
// QV_HOOP2: the VARIABLE electrons' names of the subshell "atom:shell:subshell".
std::vector<std::string> attribute_names(Runtime& rt, std::string_view address);
// QV_HOOP3: the resistance names of the branch "circuit\branch".
std::vector<std::string> method_names(Runtime& rt, std::string_view address);

}  // namespace qv
