#pragma once
// Vetos (named entry points of a server) and channels (named data places of a server).

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

void register_veto_channel_operations(FunctionRegistry& registry);

// Named entry points, for C++ code built on the runtime.
Value qv_newveto(Runtime& rt, Args args);
Value qv_newchannel(Runtime& rt, Args args);
Value qv_vtype(Runtime& rt, Args args);
Value qv_chtype(Runtime& rt, Args args);

// The address "Circuits\circuit\branch\resistance" of a veto record; "" while any part is unset.
std::string veto_address(const Array& veto_record);
// The address of the server's last veto whose name begins with the given one (without regard to
// case); "" when no veto does or that veto is incomplete.
std::string last_veto_address(Runtime& rt, std::int64_t server, std::string_view name);
// The complete vetos of the server named like its receive veto (trimmed, without regard to
// case), in table order.
std::vector<std::string> receive_veto_addresses(Runtime& rt, std::int64_t server);

}  // namespace qv
