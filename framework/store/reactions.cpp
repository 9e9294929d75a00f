// Reactions: declaring them and their items, opening one into four item lists, and the 24
// operations that count, read and move over those lists.
#include "qv/store_reactions.hpp"

#include <array>
#include <string>

#include "named_group.hpp"
#include "qv/function_registry.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/store_records.hpp"
#include "qv/trace_screen.hpp"
#include "slot_list.hpp"

namespace qv {

namespace {

// Ties an item kind to the slot pair that holds its names and to the suffix of its operations.
// Opening, closing and registration all loop over the table of these.
struct ItemList {
  int kind;
  slot_list::Slots slots;
  const char* suffix;  // names the list in its operations: QV_GR<suffix>C, QV_RGTF<suffix>, ...
};

// The position in this table is also the index of the temporary list in qv_ar. Four entries with
// six operations each give the 24 registered names.
constexpr std::array<ItemList, 4> kItemLists = {{
    {item_kind::kVessel, {slot::kReactionVessels, slot::kReactionVesselCursor}, "V"},
    {item_kind::kAtom, {slot::kReactionAtoms, slot::kReactionAtomCursor}, "A"},
    {item_kind::kShell, {slot::kReactionShells, slot::kReactionShellCursor}, "S"},
    {item_kind::kSubshell, {slot::kReactionSubshells, slot::kReactionSubshellCursor}, "SS"},
}};

const ItemList* list_for_kind(const Value& kind) {
  if (!kind.is_number()) return nullptr;
  // Compared as doubles, so a fractional kind such as 1.5 equals no entry instead of being cut
  // down to one.
  for (const ItemList& l : kItemLists)
    if (kind.number() == static_cast<double>(l.kind)) return &l;
  return nullptr;  // other kinds are stored but listed nowhere
}

}  // namespace

// The id is the active server's reaction count plus one: a count of 2 gives id 3, and 3 is stored
// back. The count therefore doubles as the id of the newest reaction, which qv_newritem relies on.
Value qv_newreaction(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  Array& owner = rt.active_server_record();
  const std::int64_t id = owner[server::kReactionCount].integer() + 1;
  owner.set(server::kReactionCount, id);
  rt.table(Global::Reactions).push(record({rt.active_server(), id, name}));
  show_trace_screen(rt, " Creating New REACTION...",
                    {{" REACTION NAME             : ", name}, {" REACTION ID               : ", id}});
  return {};
}

// Attaches the item to the newest reaction of the active server by reading its reaction count, so
// it has to follow the matching qv_newreaction with the same server active. The kind is stored as
// given; it is only interpreted when qv_ar sorts the items.
Value qv_newritem(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  const Value& kind = arg(args, 2);
  const Value reaction_id = rt.active_server_record()[server::kReactionCount];
  rt.table(Global::ReactionItems).push(record({rt.active_server(), reaction_id, kind, name}));
  show_trace_screen(rt, " Adding Item to REACTION...",
                    {{" ITEM TYPE           : ", kind},
                     {" ITEM NAME           : ", name},
                     {" REACTION ID         : ", reaction_id}});
  return {};
}

// Finds the reaction, sorts its items into one list per kind, then opens all the lists. With no
// reactions declared at all it returns early and leaves the open lists as they were; an unmatched
// name instead replaces them with empty ones.
Value qv_ar(Runtime& rt, Args args) {
  const Array& reactions = rt.table(Global::Reactions);
  if (reactions.empty()) return {};
  const std::int64_t as = rt.active_server();
  const Value id = last_matching_id(reactions, reaction::kServer, reaction::kId, reaction::kName, arg(args, 1), as);
  std::array<ArrayRef, kItemLists.size()> lists;
  // Each kind needs its own array before rows are pushed, and a kind without items still opens as
  // an empty list.
  for (ArrayRef& l : lists) l = Array::make();
  if (!is_no_group(id)) {
    for (const Value& row : rt.table(Global::ReactionItems).items()) {
      const ArrayRef& r = row.array();
      if (!r || !same_server(field(*r, reaction_item::kServer), as) ||
          !same_id(field(*r, reaction_item::kReactionId), id))
        continue;
      const ItemList* target = list_for_kind(field(*r, reaction_item::kKind));
      // The distance from the table's start is the list index: a shell item points at the third
      // entry, so it goes to lists[2].
      if (target) lists[static_cast<std::size_t>(target - kItemLists.data())]->push(field(*r, reaction_item::kName));
    }
  }
  // Runs for empty lists too, so names from a previously opened reaction do not linger.
  for (std::size_t i = 0; i < kItemLists.size(); ++i) slot_list::open(rt, kItemLists[i].slots, std::move(lists[i]));
  return {};
}

Value qv_unar(Runtime& rt, Args) {
  for (const ItemList& l : kItemLists) slot_list::close(rt, l.slots);
  return {};
}

// Builds each name from a prefix and the list's suffix. For "SS" that yields QV_GRSSC for the
// count, QV_GRSSN for the current name, and QV_RGTFSS, QV_RGTLSS, QV_RGTNSS and QV_RGTPSS for the
// moves.
void register_reaction_item_operations(FunctionRegistry& registry) {
  using Move = void (*)(Runtime&, slot_list::Slots);
  const std::pair<const char*, Move> moves[] = {
      {"QV_RGTF", slot_list::first}, {"QV_RGTL", slot_list::last},
      {"QV_RGTN", slot_list::next},  {"QV_RGTP", slot_list::previous}};
  for (const ItemList& l : kItemLists) {
    // The registered lambdas outlive this loop, so they capture the slot pair by value.
    const slot_list::Slots s = l.slots;
    registry.set(std::string("QV_GR") + l.suffix + "C",
                 [s](Runtime& rt, Args) -> Value { return slot_list::count(rt, s); });
    registry.set(std::string("QV_GR") + l.suffix + "N",
                 [s](Runtime& rt, Args) -> Value { return slot_list::current(rt, s); });
    // The function pointer is copied into m because the moves array is gone by the time the
    // operation is called.
    for (const auto& [prefix, move] : moves)
      registry.set(std::string(prefix) + l.suffix, [s, m = move](Runtime& rt, Args) -> Value {
        m(rt, s);
        return {};
      });
  }
}

}  // namespace qv
