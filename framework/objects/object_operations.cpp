// The object layer's registered operations; the small ones live here.
#include "qv/object_operations.hpp"

#include "member_names.hpp"
#include "object_lookup.hpp"
#include "qv/function_registry.hpp"
#include "qv/object_records.hpp"
#include "qv/runtime.hpp"

namespace qv {

namespace {

// No names give an empty array, not nil, so callers can loop over the result either way.
Value names_array(std::vector<std::string> names) {
  ArrayRef a = Array::make();
  for (std::string& n : names) a->push(std::move(n));
  return a;
}

Value qv_hoop1(Runtime&, Args args) {
  const Value& separator = arg(args, 2);
  // Only the first character of the separator counts; an empty separator means ".".
  const char sep = separator.text().empty() ? kPathSeparator : separator.text().front();
  return names_array(split_text(arg(args, 1).text(), sep));
}

Value qv_hoop2(Runtime& rt, Args args) { return names_array(attribute_names(rt, arg(args, 1).text())); }
Value qv_hoop3(Runtime& rt, Args args) { return names_array(method_names(rt, arg(args, 1).text())); }

Value qv_withobj(Runtime& rt, Args args) {
  Array& me = rt.active_server_record();
  // The name is stored as given, even when no object matches. Paths use this name, not the id, and
  // with_object_applied trims it on use.
  me.set(server::kWithObjectName, arg(args, 1));
  const std::size_t pos = first_beginning_with(rt, Global::Objects, object_record::kName, arg(args, 1).text());
  // The search goes by the beginning of the name and is case-sensitive; 0 as id says that no
  // object was found.
  me.set(server::kWithObjectId, pos == 0 ? Value(0) : rt.table(Global::Objects)[pos].array()->at(object_record::kId));
  return {};
}

Value qv_ewithobject(Runtime& rt, Args) {
  Array& me = rt.active_server_record();
  // An empty name is what switches the with-object off: with_object_applied then returns each path
  // unchanged.
  me.set(server::kWithObjectName, "");
  me.set(server::kWithObjectId, 0);
  return {};
}

// Removes at most one record, the first whose name begins with the argument: "Do" removes "Dog" if
// that comes first. Without a match the table is left alone. Removing a class leaves its objects
// in place, and they fail on the next use that builds their class chain.
template <Global table, std::size_t name_field>
Value remove_first(Runtime& rt, Args args) {
  const std::size_t pos = first_beginning_with(rt, table, name_field, arg(args, 1).text());
  if (pos != 0) rt.table(table).erase(pos);
  return {};
}

}  // namespace

// Reads the flag that a method call in qv_oop2 sets before running the method and clears
// afterwards.
Value qv_casmethod(Runtime& rt, Args) { return rt.active_server_record()[server::kMethodRunning].logical(); }

void register_object_operations(FunctionRegistry& registry) {
  const std::pair<const char*, Value (*)(Runtime&, Args)> operations[] = {
      {"QV_NCLASS", qv_nclass},
      {"QV_NOBJECT", qv_nobject},
      {"QV_OOP1", qv_oop1},
      {"QV_OOP2", qv_oop2},
      {"QV_WITHOBJ", qv_withobj},
      {"QV_EWITHOBJECT", qv_ewithobject},
      {"QV_DELCLASS", remove_first<Global::Classes, class_record::kName>},
      {"QV_DELOBJECT", remove_first<Global::Objects, object_record::kName>},
      {"QV_CASMETHOD", qv_casmethod},
      {"QV_HOOP1", qv_hoop1},
      {"QV_HOOP2", qv_hoop2},
      {"QV_HOOP3", qv_hoop3},
  };
  // The operations share one signature, so a new one needs only a line in the table above.
  for (const auto& [name, function] : operations) registry.set(name, function);
}

}  // namespace qv
