#pragma once
// The socket object's members, read and written through the object layer.

#include <string_view>

#include "qv/object_operations.hpp"
#include "qv/runtime.hpp"

namespace qv {

// Member paths of the socket object.
inline constexpr std::string_view kAddressMember = "VSL3.SOCKET_ADDRESS";
inline constexpr std::string_view kPortMember = "VSL3.SOCKET_PORT";
inline constexpr std::string_view kDataMember = "VSL3.DATASTR";
inline constexpr std::string_view kFeedbackMember = "VSL3.FEEDBACK";
inline constexpr std::string_view kMultiSendMember = "VSL3.MULTISEND";

// Reads a member, or calls a method when the path ends in "()".
inline Value member(Runtime& rt, std::string_view path) { return call_operation(qv_oop2, rt, {Value(path)}); }
inline void set_member(Runtime& rt, std::string_view path, const Value& v) {
  call_operation(qv_oop1, rt, {Value(path), v});
}

}  // namespace qv
