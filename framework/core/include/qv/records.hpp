/*
 * Supplies the numbers by which the runtime reads and writes rows held as plain arrays, where no
 * type catches a wrong position. Positions start at 1, and a name means something only inside its
 * namespace, since the same name can stand for different numbers in two of them. Records that
 * belong to a server carry its number in field 1, and nested kinds put the ids of their owners
 * before their own id. The storage_level, arrival and mode constants are different: they are
 * values kept in a slot, a field or a variable, not positions.
 */
#pragma once
// Field positions of the core's positional records and the slots of SystemMemory.
// Generated code and call texts address them by number, so they never move.

#include <cstddef>
#include <cstdint>

namespace qv {

namespace server {
inline constexpr std::size_t kName = 1;
inline constexpr std::size_t kType = 2;
inline constexpr std::size_t kEigenvalue = 3;
inline constexpr std::size_t kAtomCount = 4;
inline constexpr std::size_t kShellCount = 5;
inline constexpr std::size_t kSubshellCount = 6;
inline constexpr std::size_t kElectronCount = 7;
inline constexpr std::size_t kVesselCount = 8;
inline constexpr std::size_t kReactionCount = 9;
// This count doubles as the id of the newest circuit: with 3 here, the newest circuit of the
// server is the one whose id is 3. Ids and count must therefore advance together, and 0 makes a
// lookup of the newest record a run-time error. The branch, veto, channel and connection counts
// work the same way.
inline constexpr std::size_t kCircuitCount = 10;
inline constexpr std::size_t kBranchCount = 11;
inline constexpr std::size_t kResistanceCount = 12;
inline constexpr std::size_t kVetoCount = 13;
inline constexpr std::size_t kChannelCount = 14;
inline constexpr std::size_t kConnectionCount = 15;
inline constexpr std::size_t kShutdown = 16;
inline constexpr std::size_t kRestart = 17;
inline constexpr std::size_t kDirection = 18;
inline constexpr std::size_t kWorkCircuit = 19;
inline constexpr std::size_t kWorkBranch = 20;
inline constexpr std::size_t kInputChannel = 21;
inline constexpr std::size_t kAccepted = 22;
inline constexpr std::size_t kReceiveVeto = 23;
inline constexpr std::size_t kSendVeto = 24;
// Holds one of the arrival values below.
inline constexpr std::size_t kArrivalKind = 25;
inline constexpr std::size_t kLastVeto = 26;
inline constexpr std::size_t kReadPosition = 27;
inline constexpr std::size_t kHandledRecord = 28;
inline constexpr std::size_t kOpenConnections = 29;
inline constexpr std::size_t kCurrentConnection = 30;
inline constexpr std::size_t kFirstPoll = 31;
inline constexpr std::size_t kStartResistance = 32;
inline constexpr std::size_t kClassCount = 33;
inline constexpr std::size_t kObjectCount = 34;
inline constexpr std::size_t kWithObjectName = 35;
inline constexpr std::size_t kWithObjectId = 36;
inline constexpr std::size_t kMethodRunning = 37;
inline constexpr std::size_t kThisObject = 38;
// Equals the last position, so a field added at the end must raise it too. A row shorter than this
// is not accepted as a server record, and the lookup by position then gives nullptr.
inline constexpr std::size_t kFieldCount = 38;
}  // namespace server

namespace circuit {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kName = 3;
inline constexpr std::size_t kMainResistance = 4;
inline constexpr std::size_t kSwitch = 5;
}  // namespace circuit

namespace branch {
inline constexpr std::size_t kServer = 1;
// The owning circuit takes position 2, where a circuit record has its own id; a branch's own id
// follows at 3. Using circuit::kId on a branch row would read the circuit's id without any error.
inline constexpr std::size_t kCircuitId = 2;
inline constexpr std::size_t kId = 3;
inline constexpr std::size_t kName = 4;
inline constexpr std::size_t kParallel = 5;
inline constexpr std::size_t kSwitch = 6;
}  // namespace branch

namespace branch_resistance {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kCircuitId = 2;
// Server, circuit id and branch id together name the group a row belongs to; a branch id alone
// does not say which circuit is meant.
inline constexpr std::size_t kBranchId = 3;
inline constexpr std::size_t kId = 4;
inline constexpr std::size_t kName = 5;
}  // namespace branch_resistance

namespace resistance {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kCallText = 2;
// Looked up together with the server, trimmed and upper-cased, so addresses differing just in case
// or outer blanks are equal. When several rows match, the first in table order wins.
inline constexpr std::size_t kAddress = 3;
}  // namespace resistance

namespace idle_entry {
inline constexpr std::size_t kServer = 1;
// Position 2 here but 3 in a resistance record, so the two address constants cannot be swapped.
inline constexpr std::size_t kAddress = 2;
}  // namespace idle_entry

namespace step_map {
inline constexpr std::size_t kAddress = 1;
// Position 2 has three names because three tables share this namespace; the table a row comes from
// decides which one applies.
inline constexpr std::size_t kBaseLine = 2;   // QV_ESRES
inline constexpr std::size_t kGoalName = 2;   // QV_ESGOAL
inline constexpr std::size_t kStepName = 2;   // QV_ESSTEP
inline constexpr std::size_t kFirstLine = 3;  // QV_ESSTEP
inline constexpr std::size_t kLastLine = 4;   // QV_ESSTEP
}  // namespace step_map

// SystemMemory (QV_SYSMEM) slots.
namespace slot {
inline constexpr std::size_t kSelectedAtom = 1;
inline constexpr std::size_t kSelectedShell = 2;
inline constexpr std::size_t kSelectedSubshell = 3;
inline constexpr std::size_t kDomain = 4;
inline constexpr std::size_t kDomainCursor = 5;
inline constexpr std::size_t kOpenElectronList = 6;
inline constexpr std::size_t kOpenVdfName = 7;
inline constexpr std::size_t kNextArea = 8;
inline constexpr std::size_t kVdfFields = 9;
inline constexpr std::size_t kVdfFieldAtom = 10;
inline constexpr std::size_t kVdfFieldShell = 11;
inline constexpr std::size_t kVdfFieldSubshell = 12;
inline constexpr std::size_t kVdfRecord = 13;
inline constexpr std::size_t kVdfRecordCount = 14;
inline constexpr std::size_t kVdfRecordAtom = 15;
inline constexpr std::size_t kVdfRecordShell = 16;
inline constexpr std::size_t kVdfRecordSubshell = 17;
inline constexpr std::size_t kSearchResult = 18;
inline constexpr std::size_t kSearchCondition = 19;
inline constexpr std::size_t kFireCircuit = 20;
inline constexpr std::size_t kFireBranch = 21;
inline constexpr std::size_t kFireResistance = 22;
// Not the server record's field of the same name, which is 30. Number 23 in a server record is
// kReceiveVeto, so the namespace has to match the array being indexed.
inline constexpr std::size_t kCurrentConnection = 23;
inline constexpr std::size_t kPartners = 24;
inline constexpr std::size_t kSenderName = 25;
inline constexpr std::size_t kSenderType = 26;
inline constexpr std::size_t kSenderEigenvalue = 27;
// Reads 2 for both the shared and the socket level, so this slot alone cannot tell them apart.
inline constexpr std::size_t kStorageLevel = 28;
inline constexpr std::size_t kStoragePath = 29;
inline constexpr std::size_t kSystemEventsOn = 30;
inline constexpr std::size_t kNetworkType = 31;
inline constexpr std::size_t kCurrentNetwork = 32;
inline constexpr std::size_t kHandlerAnswer = 33;
inline constexpr std::size_t kPendingData = 34;
inline constexpr std::size_t kPendingCode = 35;
inline constexpr std::size_t kPendingVeto = 36;
inline constexpr std::size_t kPendingSystem = 37;
inline constexpr std::size_t kSavedTable = 38;
inline constexpr std::size_t kSavedRecord = 39;
inline constexpr std::size_t kExchangeOpen = 40;
inline constexpr std::size_t kExchangeAlias = 41;
inline constexpr std::size_t kExchangeRunning = 42;
inline constexpr std::size_t kSocketLayer = 43;
inline constexpr std::size_t kAccessPointBound = 44;
inline constexpr std::size_t kVesselAtoms = 45;
inline constexpr std::size_t kVesselCursor = 46;
inline constexpr std::size_t kReactionVessels = 47;
inline constexpr std::size_t kReactionAtoms = 48;
inline constexpr std::size_t kReactionShells = 49;
inline constexpr std::size_t kReactionSubshells = 50;
inline constexpr std::size_t kReactionVesselCursor = 51;
inline constexpr std::size_t kReactionAtomCursor = 52;
inline constexpr std::size_t kReactionShellCursor = 53;
inline constexpr std::size_t kReactionSubshellCursor = 54;
// Equals the highest slot number and has to grow with any slot added after it.
inline constexpr std::size_t kCount = 54;
}  // namespace slot

inline constexpr std::size_t kSystemEventCount = 23;

// Values of slot::kStorageLevel.
namespace storage_level {
// At this level the server's exchange step returns at once.
inline constexpr int kMemory = 1;   // partners in this process are called directly
inline constexpr int kShared = 2;   // messages go through the shared exchange tables
inline constexpr int kSockets = 3;  // as kShared, with the socket layer; the slot then holds kShared
}  // namespace storage_level

// Values of server::kArrivalKind: what reached the server's receive veto.
namespace arrival {
// These are 64-bit, the width in which a value gives its integer, while the modes below are int
// because flag() narrows to that.
inline constexpr std::int64_t kConnect = 1;
inline constexpr std::int64_t kData = 2;
inline constexpr std::int64_t kVeto = 3;
}  // namespace arrival

// Declaration mode values.
namespace mode {
// The three variables are numbered separately, so a value means nothing without its variable: 2 is
// vessel contents in QV_FLAG, a reaction section in QV_FLAG2 and a circuit section in QV_FLAG3.
inline constexpr int kDataSection = 1;       // QV_FLAG
inline constexpr int kVesselContents = 2;    // QV_FLAG
inline constexpr int kDataClosed = 4;        // QV_FLAG
inline constexpr int kVesselsNormal = 1;     // QV_FLAG2
inline constexpr int kReactionSection = 2;   // QV_FLAG2
inline constexpr int kReactionClosed = 3;    // QV_FLAG2
inline constexpr int kNoSection = 1;         // QV_FLAG3
inline constexpr int kCircuitSection = 2;    // QV_FLAG3
inline constexpr int kVetoSection = 3;       // QV_FLAG3
inline constexpr int kConnectionSection = 4; // QV_FLAG3
}  // namespace mode

}  // namespace qv

namespace qv::veto {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kName = 3;
inline constexpr std::size_t kType = 4;
// Circuit, branch and resistance are joined in this order into the veto's address; while one of
// them is unset the address is empty.
inline constexpr std::size_t kCircuit = 5;
inline constexpr std::size_t kBranch = 6;
inline constexpr std::size_t kResistance = 7;
}  // namespace qv::veto

namespace qv::channel {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kName = 3;
inline constexpr std::size_t kType = 4;
inline constexpr std::size_t kAtom = 5;
inline constexpr std::size_t kShell = 6;
inline constexpr std::size_t kSubshell = 7;
inline constexpr std::size_t kFieldCount = 7;
}  // namespace qv::channel

namespace qv::connection {
inline constexpr std::size_t kServer = 1;
inline constexpr std::size_t kId = 2;
inline constexpr std::size_t kName = 3;
inline constexpr std::size_t kType = 4;
// A base for adding, not a setting itself: it shares number 4 with kType, and slots start at 1.
// Slot 1 lands on field 5, and slots 5 to 8 land on the four handle fields, 9 to 12.
inline constexpr std::size_t kFirstSetting = 4;  // QV_CONSET slot n sets field 4 + n
inline constexpr std::size_t kHandleAtom = 9;
inline constexpr std::size_t kHandleShell = 10;
inline constexpr std::size_t kHandleSubshell = 11;
inline constexpr std::size_t kHandleVariable = 12;
// Sits just past the reach of the setting slots, so QV_CONSET cannot overwrite it.
inline constexpr std::size_t kPartners = 13;
inline constexpr std::size_t kFieldCount = 13;
inline constexpr int kFirstSlot = 1;
// Both bounds protect neighbouring fields: slot 0 would hit kType at 4, and slot 9 would hit
// kPartners at 13. A slot outside them sets nothing.
inline constexpr int kLastSlot = 8;
}  // namespace qv::connection
