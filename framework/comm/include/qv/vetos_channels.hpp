#pragma once
// Vetos (named entry points of a server) and channels (named data places of a server).

#include <string>

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

void register_veto_channel_operations(FunctionRegistry& registry);

// The address "Circuits\circuit\branch\resistance" of a veto record; "" while any part is unset.
std::string veto_address(const Array& veto_record);

}  // namespace qv
