#pragma once
// The record CALLDLL32 hands to DYNACALL1, and the results the facility gives back.

#include <cstddef>
#include <cstdint>

namespace qv::native {

inline constexpr std::size_t kMaxArguments = 8;
// The two names plus the arguments: more than this and nothing is called.
inline constexpr std::size_t kMaxCallArguments = 2 + kMaxArguments;
inline constexpr std::int64_t kNotFound = -2000;
inline constexpr std::int64_t kTooManyArguments = 0;

namespace call_record {
inline constexpr std::size_t kFunction = 1;
inline constexpr std::size_t kLibrary = 2;
inline constexpr std::size_t kCount = 3;
inline constexpr std::size_t kFirstArgument = 4;
inline constexpr std::size_t kSize = kFirstArgument + kMaxArguments - 1;
}  // namespace call_record

}  // namespace qv::native
