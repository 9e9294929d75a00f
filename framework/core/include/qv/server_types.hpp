/*
 * Gives the 1-based field positions of system entries, network records and their members, the type
 * numbers, and the operations that work on them. An operation takes its arguments as a span it
 * does not own, so the caller's values must live until the call returns.
 */
#pragma once
// Server types, networks, system lists and the system work a server does when fired.

#include "qv/value.hpp"

namespace qv {

class FunctionRegistry;

namespace system_entry {
inline constexpr std::size_t kAddress = 1;
inline constexpr std::size_t kServerType = 2;
inline constexpr std::size_t kNetwork = 3;
inline constexpr std::size_t kServer = 4;
}  // namespace system_entry

namespace net_record {
inline constexpr std::size_t kName = 1;
inline constexpr std::size_t kType = 2;
inline constexpr std::size_t kMembers = 3;
}  // namespace net_record

namespace net_member {
inline constexpr std::size_t kName = 1;
inline constexpr std::size_t kTypeNumber = 2;
inline constexpr std::size_t kEigenvalue = 3;
}  // namespace net_member

// Type numbers.
namespace server_type {
// These numbers are not contiguous: 2 and 3 have no name here, so code that loops from 0 to 13
// must allow for the gap.
inline constexpr int kOther = 0;
inline constexpr int kProcedure = 1;
inline constexpr int kMaster = 4;
inline constexpr int kNetwork = 5;
inline constexpr int kConnection = 6;
inline constexpr int kData = 7;
inline constexpr int kCode = 8;
inline constexpr int kVeto = 9;
inline constexpr int kSuperData = 10;
inline constexpr int kSuperCode = 11;
inline constexpr int kSuperVeto = 12;
inline constexpr int kVelmora = 13;
}  // namespace server_type

// An operation with a default for args can be called from C++ with the runtime alone; qv_saser,
// qv_sysadd, qv_sysdel, qv_sysrun and qv_smsr must be given a span, even an empty one.
Value qv_sertype(Runtime& rt, Args args = {});
Value qv_sername(Runtime& rt, Args args = {});
Value qv_sereigen(Runtime& rt, Args args = {});
Value qv_syswork(Runtime& rt, Args args = {});
Value qv_snewnet(Runtime& rt, Args args = {});
Value qv_saser(Runtime& rt, Args args);
Value qv_getnetname(Runtime& rt, Args args = {});
Value qv_getnettype(Runtime& rt, Args args = {});
Value qv_srdata(Runtime& rt, Args args = {});
Value qv_srcode(Runtime& rt, Args args = {});
Value qv_srveto(Runtime& rt, Args args = {});
Value qv_sysadd(Runtime& rt, Args args);
Value qv_sysdel(Runtime& rt, Args args);
Value qv_sysrun(Runtime& rt, Args args);
Value qv_smsr(Runtime& rt, Args args);

void register_server_type_operations(FunctionRegistry& registry);

}  // namespace qv
