#pragma once
// What reading and writing share when they walk a dotted member path.

#include <string>
#include <vector>

#include "qv/value.hpp"

namespace qv {

class Runtime;

inline constexpr std::string_view kThisName = "THIS";
inline constexpr std::string_view kThisObjName = "THISOBJ";
inline constexpr std::string_view kSuperName = "MYSUPER";

// The path with the with-object put in front, split at ".".
std::vector<std::string> path_elements(Runtime& rt, const std::string& path);

// The object name after following the attribute `element` of `object`: "OBJ_" + the id of each
// member entry of that name, the last one winning; unchanged when there is none. A member that
// holds no reference leads nowhere, so the program ends with the object line.
std::string follow_reference(Runtime& rt, const Array& object, const std::string& element, std::string name);

// The object's member entry whose trimmed, upper-cased name equals the element's; null if none.
ArrayRef member_named(const Array& object, const std::string& element);

}  // namespace qv
