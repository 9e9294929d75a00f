#pragma once
// The operators of the expression language: their spelling, their error sub-codes and
// what they do to values. Type mismatches go to the handler as argument errors.

#include <string_view>

#include "qv/value.hpp"

namespace qv {
class Runtime;
}

namespace qv::expr {

enum class Operator {
  Add, Subtract, Multiply, Divide, Remainder, Power,
  Equal, ExactEqual, NotEqual, Less, LessEqual, Greater, GreaterEqual, Contains,
  And, Or, Not, Negate, Plus
};

// How the operator is written in error messages ("+", ".AND.") and its BASE sub-code.
std::string_view operator_name(Operator op);
int operator_sub_code(Operator op);

// The arithmetic and comparison operators (not And/Or, which short-circuit, nor the unary ones).
Value apply_binary(Runtime& rt, Operator op, const Value& left, const Value& right);
Value apply_unary(Runtime& rt, Operator op, const Value& operand);

// A logical operand of .AND./.OR./.NOT.; anything else is an argument error of `op`.
bool logical_operand(Runtime& rt, Operator op, const Value& v);

}  // namespace qv::expr
