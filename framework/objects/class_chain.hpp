#pragma once
// An object's class and its ancestors, with the attribute and method names they give it,
// rebuilt from the tables on every use.

#include <string>
#include <vector>

#include "qv/value.hpp"

namespace qv {

class Runtime;

struct ClassChain {
  struct Level {
    std::string attribute_address;
    std::string method_address;
  };
  struct Method {
    std::string name;
    std::size_t level;  // index into levels
  };
  std::vector<Level> levels;
  std::vector<std::string> attributes;
  std::vector<Method> methods;

  // An attribute whose trimmed, upper-cased name equals the element's.
  bool has_attribute(const std::string& element) const;
};

// Ends the program with the class line when the object's class was removed, and with the
// mother-class lines when a parent is missing or the parents run in a circle.
ClassChain build_class_chain(Runtime& rt, const Array& object);

}  // namespace qv
