/*
 * Works out the inheritance chain of an object's class from the active server's rows in the
 * Classes table. The object's own class comes first, then each parent by name until one has no
 * parent. Only then are attribute and method names collected, level by level.
 */
#include "class_chain.hpp"

#include <set>

#include "member_names.hpp"
#include "qv/object_errors.hpp"
#include "qv/object_records.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

ClassChain::Level level_of(const Array& c) {
  return {c[class_record::kAttributeAddress].text(), c[class_record::kMethodAddress].text()};
}

[[noreturn]] void mother_class_missing(Runtime& rt, const std::string& parent) {
  const std::string name_line = std::string(kMotherClassNameLabel) + parent;
  end_with_object_error(rt, {kMotherClassLine, name_line});
}

// Missing or short rows are rejected before any field is read, and classes of other servers never
// match.
bool usable(const ArrayRef& c, std::int64_t as) {
  return c && c->size() >= class_record::kFieldCount && c->at(class_record::kServer).integer() == as;
}

}  // namespace

bool ClassChain::has_attribute(const std::string& element) const {
  const std::string key = lookup_key(element);
  for (const std::string& a : attributes)
    if (lookup_key(a) == key) return true;
  return false;
}

ClassChain build_class_chain(Runtime& rt, const Array& object) {
  const std::int64_t as = rt.active_server();
  const Array& classes = rt.table(Global::Classes);
  const std::int64_t class_id = object[object_record::kClassId].integer();
  ClassChain chain;
  // Holds the row numbers already in the chain. It ends the first search and exposes circular
  // parents.
  std::set<std::size_t> used;
  std::string parent;
  for (std::size_t i = 1; i <= classes.size() && used.empty(); ++i) {
    const ArrayRef& c = classes[i].array();
    if (!usable(c, as) || c->at(class_record::kId).integer() != class_id) continue;
    chain.levels.push_back(level_of(*c));
    parent = c->at(class_record::kParent).text();
    used.insert(i);
  }
  // The class was removed after the object was made: there is no class to build on.
  if (used.empty()) end_with_object_error(rt, {kClassNotFoundLine});

  while (!trim(parent).empty()) {
    bool added = false;
    // One pass can climb several levels when parents stand after their children; otherwise the
    // outer loop starts another pass. A full pass that adds nothing means the parent does not
    // exist.
    for (std::size_t i = 1; i <= classes.size() && !trim(parent).empty(); ++i) {
      const ArrayRef& c = classes[i].array();
      if (!usable(c, as) || lookup_key(c->at(class_record::kName).text()) != lookup_key(parent)) continue;
      // A class met again means the parents run in a circle; the chain would never end.
      if (!used.insert(i).second) mother_class_missing(rt, parent);
      chain.levels.push_back(level_of(*c));
      parent = c->at(class_record::kParent).text();
      added = true;
    }
    if (!added) mother_class_missing(rt, parent);
  }

  // Names of the object's own class precede inherited ones, and each method keeps the index of the
  // level it came from.
  for (std::size_t level = 0; level < chain.levels.size(); ++level) {
    const ClassChain::Level& l = chain.levels[level];
    if (!l.attribute_address.empty())
      for (std::string& a : attribute_names(rt, l.attribute_address)) chain.attributes.push_back(std::move(a));
    if (!l.method_address.empty())
      for (std::string& m : method_names(rt, l.method_address)) chain.methods.push_back({std::move(m), level});
  }
  return chain;
}

}  // namespace qv
