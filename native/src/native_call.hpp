#pragma once
// The native step shared by CALLDLL32 and DYNACALL1: finds the library and the function,
// converts the arguments and performs the call.

#include <bitset>

#include "qv/native_call_record.hpp"
#include "qv/value.hpp"

namespace qv::native {

// Which of the eight argument positions hold a number that is a text's address (STRPTR's
// result), to be passed at full pointer width rather than cut to 32 bits.
using AddressPositions = std::bitset<kMaxArguments>;

// record: the call record's positions (missing ones count as nil). Returns the function's
// result read as a signed 32-bit integer, or kNotFound.
Value perform_native_call(Runtime& rt, Args record, AddressPositions addresses);

}  // namespace qv::native
