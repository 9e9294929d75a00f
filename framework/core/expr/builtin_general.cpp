// LEN VALTYPE EMPTY IIF EVAL
#include "builtin_library.hpp"
#include "qv/runtime.hpp"

namespace qv::expr {

namespace {

// Only built-ins that can refuse an argument need an entry here; VALTYPE and EMPTY take every kind
// and are registered by bare name.
constexpr Builtin kLen{"LEN", 1111};
constexpr Builtin kIif{"IIF", 1066};
constexpr Builtin kEval{"EVAL", 1004};

Value len(Runtime& rt, Args args) {
  const Value& v = arg(args, 1);
  if (v.is_text()) return Value(v.text().size());
  if (v.is_array()) return Value(v.array()->size());
  // Numbers, dates, logicals, blocks and NIL end here; the call is [[noreturn]], so no return has
  // to follow.
  builtin_argument_error(rt, kLen);
}

Value valtype(Runtime&, Args args) { return Value(std::string(1, arg(args, 1).type_code())); }

// An empty text counts as blank too, since the search then finds nothing and gives npos.
bool blank_text(const std::string& s) {
  return s.find_first_not_of(" \t\r\n") == std::string::npos;
}

Value empty(Runtime&, Args args) {
  const Value& v = arg(args, 1);
  switch (v.kind()) {
    case Kind::Nil: return Value(true);
    case Kind::Logical: return Value(!v.logical());
    case Kind::Number: return Value(v.number() == 0.0);
    case Kind::Text: return Value(blank_text(v.text()));
    // Day 0 stands for the empty date, so 1970-01-01 itself also tests as empty.
    case Kind::Date: return Value(v.date().day == 0);
    case Kind::Array: return Value(v.array()->empty());
    case Kind::Closure: return Value(false);
  }
  return Value(false);
}

// Reached only through the registry (Runtime::call); in an expression IIF is a special form.
Value iif(Runtime& rt, Args args) {
  const Value& condition = arg(args, 1);
  if (!condition.is_logical()) builtin_argument_error(rt, kIif);
  // Both branch values were computed before the call; this only picks one.
  return arg(args, condition.logical() ? 2 : 3);
}

Value eval(Runtime& rt, Args args) {
  const Value& block = arg(args, 1);
  if (!block.is_closure()) builtin_argument_error(rt, kEval);
  // The block itself is dropped, so EVAL(b, 5) hands b the 5 as its first argument.
  return block.closure()->call(rt, args.empty() ? args : args.subspan(1));
}

}  // namespace

void register_general_builtins(FunctionRegistry& registry) {
  registry.add(kLen.name, len);
  registry.add("VALTYPE", valtype);
  registry.add("EMPTY", empty);
  registry.add(kIif.name, iif);
  registry.add(kEval.name, eval);
}

}  // namespace qv::expr
