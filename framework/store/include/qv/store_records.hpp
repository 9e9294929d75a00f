#pragma once
// Field positions of the atom store's positional records. Generated code and call texts address
// them by number, so they never move.

#include <cstddef>
#include <string_view>

namespace qv {

namespace atom {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kName = 3;
}  // namespace atom

namespace shell {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kAtomId = 2;
inline constexpr std::size_t kId = 3;
inline constexpr std::size_t kName = 4;
}  // namespace shell

namespace subshell {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kAtomId = 2;
inline constexpr std::size_t kShellId = 3;
inline constexpr std::size_t kId = 4;
inline constexpr std::size_t kName = 5;
}  // namespace subshell

namespace electron {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kAtomId = 2;
inline constexpr std::size_t kShellId = 3;
inline constexpr std::size_t kSubshellId = 4;
inline constexpr std::size_t kId = 5;
inline constexpr std::size_t kKind = 6;
inline constexpr std::size_t kName = 7;
inline constexpr std::size_t kValue = 8;
inline constexpr std::size_t kFieldCount = 8;
}  // namespace electron

namespace electron_kind {
inline constexpr int kVariable = 1;
inline constexpr int kDatablock = 2;
inline constexpr int kReference = 3;
}  // namespace electron_kind

// The value of an electron created without one.
inline constexpr std::string_view kNullValue = "NULL";
// The name of the DATABLOCK electrons that the stack and queue create.
inline constexpr std::string_view kStackEntryName = "ANY_NAME";

namespace vessel {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kName = 3;
}  // namespace vessel

namespace vessel_atom {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kVesselId = 2;
inline constexpr std::size_t kAtomName = 3;
}  // namespace vessel_atom

namespace reaction {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kName = 3;
}  // namespace reaction

namespace reaction_item {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kReactionId = 2;
inline constexpr std::size_t kKind = 3;
inline constexpr std::size_t kName = 4;
}  // namespace reaction_item

namespace item_kind {
inline constexpr int kVessel = 1;
inline constexpr int kAtom = 2;
inline constexpr int kShell = 3;
inline constexpr int kSubshell = 4;
}  // namespace item_kind

// The connection setting slots that QV_CONSET fills from atom, shell and subshell declarations.
namespace connection_target {
inline constexpr int kAtom = 5;
inline constexpr int kShell = 6;
inline constexpr int kSubshell = 7;
}  // namespace connection_target

}  // namespace qv
