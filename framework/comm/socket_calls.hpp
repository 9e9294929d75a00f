#pragma once
// The socket layer reaches other modules' operations by name, as generated code does.

#include <initializer_list>
#include <string_view>
#include <vector>

#include "qv/runtime.hpp"

namespace qv {

inline Value call_named(Runtime& rt, std::string_view name, std::initializer_list<Value> args = {}) {
  const std::vector<Value> list(args);
  return rt.call(name, list);
}

// Member paths of the socket object.
inline constexpr std::string_view kAddressMember = "VSL3.SOCKET_ADDRESS";
inline constexpr std::string_view kPortMember = "VSL3.SOCKET_PORT";
inline constexpr std::string_view kDataMember = "VSL3.DATASTR";
inline constexpr std::string_view kFeedbackMember = "VSL3.FEEDBACK";
inline constexpr std::string_view kMultiSendMember = "VSL3.MULTISEND";

inline Value member(Runtime& rt, std::string_view path) { return call_named(rt, "QV_OOP2", {Value(path)}); }
inline void set_member(Runtime& rt, std::string_view path, const Value& v) {
  call_named(rt, "QV_OOP1", {Value(path), v});
}

}  // namespace qv
