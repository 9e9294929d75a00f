// Vessels: declaring them, opening one into the list of its atom names, and walking that list.
#include "qv/store_vessels.hpp"

#include <array>

#include "named_group.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/store_declarations.hpp"
#include "qv/store_reactions.hpp"
#include "qv/store_records.hpp"
#include "qv/text.hpp"
#include "qv/trace_screen.hpp"
#include "slot_list.hpp"

namespace qv {

namespace {
constexpr slot_list::Slots kVesselAtoms{slot::kVesselAtoms, slot::kVesselCursor};
// Passed to qv_select, so it must equal the atom level that selection.cpp defines for itself.
constexpr std::int64_t kAtomLevel = 1;
}  // namespace

// What a declaration does depends on two flags. From kDataClosed upwards it is ignored; otherwise
// kVesselsNormal creates a vessel, kReactionSection records the name as a vessel item of the
// newest reaction, and another value does nothing.
Value qv_newvessel(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  if (rt.flag(Global::Flag) >= mode::kDataClosed) return {};
  const int vessels = rt.flag(Global::Flag2);
  if (vessels == mode::kVesselsNormal) {
    Array& owner = rt.active_server_record();
    // Ids count up per server: with 4 vessels counted, the next gets id 5 and the count becomes 5.
    const std::int64_t id = owner[server::kVesselCount].integer() + 1;
    owner.set(server::kVesselCount, id);
    rt.table(Global::Vessels).push(record({rt.active_server(), id, name}));
    show_trace_screen(rt, " Creating New VESSEL...",
                      {{" VESSEL NAME                : ", name}, {" VESSEL ID                  : ", id}});
  } else if (vessels == mode::kReactionSection) {
    // The order matters: qv_newritem reads the name as argument 1 and the kind as argument 2.
    const std::array<Value, 2> item{name, item_kind::kVessel};
    qv_newritem(rt, item);
  }
  return {};
}

// With no vessels declared the open list stays as it is, while an unmatched name opens an empty
// list with cursor 0.
Value qv_ovessel(Runtime& rt, Args args) {
  const Array& vessels = rt.table(Global::Vessels);
  if (vessels.empty()) return {};
  const std::int64_t as = rt.active_server();
  const Value id = last_matching_id(vessels, vessel::kServer, vessel::kId, vessel::kName, arg(args, 1), as);
  ArrayRef names = Array::make();
  if (!is_no_group(id)) {
    for (const Value& row : rt.table(Global::VesselAtoms).items()) {
      const ArrayRef& r = row.array();
      // Names are collected in table order and duplicates are kept.
      if (r && same_server(field(*r, vessel_atom::kServer), as) && same_id(field(*r, vessel_atom::kVesselId), id))
        names->push(field(*r, vessel_atom::kAtomName));
    }
  }
  slot_list::open(rt, kVesselAtoms, std::move(names));
  return {};
}

Value qv_cvessel(Runtime& rt, Args) {
  slot_list::close(rt, kVesselAtoms);
  return {};
}

// Like the other three moves, this changes only the cursor; qv_aname reads the name there.
Value qv_gtfaa(Runtime& rt, Args) {
  slot_list::first(rt, kVesselAtoms);
  return {};
}

Value qv_gtlaa(Runtime& rt, Args) {
  slot_list::last(rt, kVesselAtoms);
  return {};
}

Value qv_gtnaa(Runtime& rt, Args) {
  slot_list::next(rt, kVesselAtoms);
  return {};
}

Value qv_gtpaa(Runtime& rt, Args) {
  slot_list::previous(rt, kVesselAtoms);
  return {};
}

Value qv_aname(Runtime& rt, Args) { return slot_list::current(rt, kVesselAtoms); }
Value qv_aacount(Runtime& rt, Args) { return slot_list::count(rt, kVesselAtoms); }

// Makes the atom at the cursor the selected atom, trimmed, and leaves the shell and subshell
// selections alone. With no entry at the cursor, qv_aname gives "" and that becomes the selection.
Value qv_saa(Runtime& rt, Args) {
  const Value name = qv_aname(rt);
  const std::array<Value, 2> selection{kAtomLevel, name.is_text() ? Value(trim(name.text())) : name};
  qv_select(rt, selection);
  return {};
}

}  // namespace qv
