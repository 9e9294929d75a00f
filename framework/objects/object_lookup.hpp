#pragma once
// Finding classes and objects of the active server, and the references between objects.

#include <string>
#include <string_view>

#include "qv/runtime.hpp"

namespace qv {

class Runtime;

// Position of the first object whose trimmed, upper-cased name equals the given one's; 0 if none.
std::size_t object_named(Runtime& rt, std::string_view name);
// That object's record; ends the program with the object line when there is none.
ArrayRef object_or_end(Runtime& rt, std::string_view name);
// Position of the first record of the table whose trimmed name begins with the trimmed name
// (case-sensitive), as QV_NOBJECT, QV_WITHOBJ and the removals find theirs; 0 if none.
std::size_t first_beginning_with(Runtime& rt, Global table, std::size_t name_field, std::string_view name);

// {"OBJECT", id}: a two-element array whose first element is text beginning with "OBJECT".
bool is_object_ref(const Value& v);
ArrayRef make_object_ref(std::int64_t id);
// "OBJ_" and the id without blanks: the name through which a reference is followed.
std::string reference_name(const Value& id);

// The with-object name in front of a path that begins with ".".
std::string with_object_applied(Runtime& rt, std::string path);

}  // namespace qv
