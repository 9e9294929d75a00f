// QV_NCLASS and QV_NOBJECT: classes with their class object, objects with their INIT run.
#include <array>

#include "object_lookup.hpp"
#include "qv/object_errors.hpp"
#include "qv/object_operations.hpp"
#include "qv/object_records.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

constexpr std::string_view kClassInitCall = ".CLASSINIT()";
constexpr std::string_view kInitCall = ".INIT()";

// Counts up before use and stores the new value: a counter at 4 gives id 5. Removing a record does
// not lower the counter, so its id is not handed out again.
std::int64_t next_id(Runtime& rt, std::size_t counter) {
  Array& me = rt.active_server_record();
  const std::int64_t id = me[counter].integer() + 1;
  me.set(counter, id);
  return id;
}

}  // namespace

Value qv_nobject(Runtime& rt, Args args) {
  const Value& given_name = arg(args, 1);
  const Value& class_name = arg(args, 2);
  const std::int64_t id = next_id(rt, server::kObjectCount);
  const std::size_t class_pos = first_beginning_with(rt, Global::Classes, class_record::kName, class_name.text());
  if (class_pos == 0) end_with_object_error(rt, {kClassNotFoundLine});
  const Value class_id = rt.table(Global::Classes)[class_pos].array()->at(class_record::kId);
  // An object created without a name gets the one its reference leads to, so a path can still
  // reach it.
  const std::string name = given_name.is_nil() ? reference_name(id) : given_name.text();
  // The record has to be in the table before the initializer runs, because qv_oop2 finds the
  // object by name.
  rt.table(Global::Objects).push(record({rt.active_server(), id, name, class_name, class_id, Value(Array::make())}));
  // An object named like its class is the class object: "Dog" of class "Dog" runs
  // "Dog.CLASSINIT()", while "Rex" runs "Rex.INIT()".
  const bool class_object = lookup_key(name) == lookup_key(class_name.text());
  const Value init_path(name + std::string(class_object ? kClassInitCall : kInitCall));
  qv_oop2(rt, {&init_path, 1});
  return make_object_ref(id);
}

Value qv_nclass(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  const Value parent = arg(args, 2).is_nil() ? Value("") : arg(args, 2);
  const std::int64_t id = next_id(rt, server::kClassCount);
  // Pushed before the class object is made, since qv_nobject looks the class up in this table.
  rt.table(Global::Classes).push(record({rt.active_server(), id, name, parent, arg(args, 3), arg(args, 4)}));
  const std::array<Value, 2> class_object{name, name};
  qv_nobject(rt, class_object);
  return {};
}

}  // namespace qv
