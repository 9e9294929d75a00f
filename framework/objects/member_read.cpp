// QV_OOP2: reads an attribute, or calls a method with the arguments written in the path.
#include "class_chain.hpp"
#include "member_paths.hpp"
#include "object_lookup.hpp"
#include "qv/dispatch.hpp"
#include "qv/object_errors.hpp"
#include "qv/object_operations.hpp"
#include "qv/object_records.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

constexpr std::string_view kSilentPrefixes[] = {"INIT", "CLASSINIT"};
constexpr std::string_view kCircuitsPrefix = "CIRCUITS\\";

// Cuts the argument list off for the name comparison: "RUN(1,2)" gives "RUN". The full element is
// still needed for the call itself.
std::string method_name_of(const std::string& element) {
  const std::size_t paren = element.rfind('(');
  return paren == std::string::npos ? element : element.substr(0, paren);
}

Value call_method(Runtime& rt, const std::string& object, const ClassChain& chain, const std::string& element,
                  bool super_call) {
  const std::string name = method_name_of(element);
  const std::string key = lookup_key(name);
  const ClassChain::Method* found = nullptr;
  bool passed_first = false;
  for (const ClassChain::Method& m : chain.methods) {
    if (lookup_key(m.name) != key) continue;
    // A super call passes over the first method of that name and takes the second in the chain.
    // With a single match nothing is found.
    if (super_call && !passed_first) {
      passed_first = true;
      continue;
    }
    found = &m;
    break;
  }
  if (!found) {
    const std::string upper_name = upper(name);
    // A class need not have an initializer: creating an object calls one regardless, so a missing
    // method whose name begins with one of these prefixes returns nil instead of ending the
    // program.
    for (std::string_view silent : kSilentPrefixes)
      if (upper_name.starts_with(silent)) return {};
    const std::string line = std::string(kMethodLinePrefix) + element + std::string(kNotFoundSuffix);
    end_with_object_error(rt, {line});
  }
  // For a level with method address "C\B" and the element "RUN(1)" this is "CIRCUITS\C\B\RUN(1)".
  const std::string address =
      std::string(kCircuitsPrefix) + chain.levels[found->level].method_address + "\\" + element;
  rt.active_server_record().set(server::kMethodRunning, true);
  rt.active_server_record().set(server::kThisObject, object);
  Value result = call_resistance(rt, address);
  // Set again because the method may have called one on another object, which leaves that object's
  // name here.
  rt.active_server_record().set(server::kThisObject, object);
  rt.active_server_record().set(server::kMethodRunning, false);
  return result;
}

}  // namespace

Value qv_oop2(Runtime& rt, Args args) {
  const std::vector<std::string> elements = path_elements(rt, arg(args, 1).text());
  std::string object = elements.front();
  bool super_call = false;
  ClassChain chain;
  for (std::size_t i = 1; i < elements.size(); ++i) {
    const std::string& element = elements[i];
    const bool last = i + 1 == elements.size();
    // THIS, THISOBJ and MYSUPER are recognised only as the first element; all three stand for the
    // object whose method was called last.
    if (i == 1) {
      const std::string key = lookup_key(object);
      if (key == kThisName || key == kThisObjName || key == kSuperName) {
        super_call = key == kSuperName;
        object = rt.active_server_record()[server::kThisObject].text();
      }
    }
    const ArrayRef found = object_or_end(rt, object);
    chain = build_class_chain(rt, *found);
    // An element that is no attribute leaves the object unchanged. If it is the last one, the loop
    // ends and it is called as a method on the object and chain just built.
    if (!chain.has_attribute(element)) continue;
    if (!last) {
      // An attribute in the middle has to lead to another object; the next turn looks that name up
      // and rebuilds the chain.
      object = follow_reference(rt, *found, element, object);
    } else if (const ArrayRef member = member_named(*found, element)) {
      return member->at(member_value::kValue);
    }
  }
  // A path without "." names no member: the chain stays empty and the method line ends it.
  return call_method(rt, object, chain, elements.back(), super_call);
}

}  // namespace qv
