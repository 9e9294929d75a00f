// QV_FIREON: start resistance, system work, then idle pass, exchange step and circuit scan,
// for ever, until the active server is shut down.
#include "qv/fire_loop.hpp"

#include <algorithm>

#include "qv/dispatch.hpp"
#include "qv/group_index.hpp"
#include "qv/record_access.hpp"
#include "qv/runtime.hpp"
#include "qv/server_types.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

// A direction outside 1 to 4 matches neither pass in branch_scan, so the branch is entered but
// none of its rows are called. 4 runs the same single reverse pass as 2.
constexpr std::int64_t kForward = 1;
constexpr std::int64_t kReverse = 2;
constexpr std::int64_t kForwardThenReverse = 3;
constexpr std::int64_t kReverseOnly = 4;

// These indexes are separate types so that the runtime's service lookup, which goes by type, can
// tell them apart. Key positions an index does not use stay 0, so a search by server alone passes
// {server, 0, 0}.
struct CircuitsByServer : GroupIndex {
  CircuitsByServer() : GroupIndex({circuit::kServer}) {}
};
struct BranchesByCircuit : GroupIndex {
  BranchesByCircuit() : GroupIndex({branch::kServer, branch::kCircuitId}) {}
};
struct RowsByBranch : GroupIndex {
  RowsByBranch() : GroupIndex({branch_resistance::kServer, branch_resistance::kCircuitId,
                               branch_resistance::kBranchId}) {}
};

bool is_blank(const Value& v) { return remove_blanks(v.text()).empty(); }

// Stop ends the whole loop. Go only says that this level is finished, perhaps early because a
// restart is pending, so the caller still has to test the restart flag.
enum class Flow { Go, Stop };

class FireLoop {
 public:
  explicit FireLoop(Runtime& rt)
      : rt_(rt),
        circuits_by_server_(rt.service<CircuitsByServer>()),
        branches_by_circuit_(rt.service<BranchesByCircuit>()),
        rows_by_branch_(rt.service<RowsByBranch>()) {}

  Value run() {
    // Read once for the whole run: reverse_pass calls this same start resistance before each row,
    // even if another server has become active since.
    start_ = rt_.active_server_record()[server::kStartResistance];
    if (!is_blank(start_)) call(start_.text());
    ++calls_;  // system work runs handlers of its own
    if (!qv_syswork(rt_).logical()) return {};
    // Tested only before the first cycle. If the table is emptied later, the scan finds no circuit
    // and the loop goes on until shutdown is set.
    if (rt_.table(Global::Circuits).empty()) return {};
    for (;;) {
      idle_pass();
      exchange_step();
      if (circuit_scan() == Flow::Stop) return {};
    }
  }

 private:
  struct Flags {
    bool shutdown = false;
    bool restart = false;
  };

  // The loop keeps its position in members. Only a call can set the flags or switch servers, so
  // the active server's flags are read anew once after each call and every test in between
  // answers from that reading.
  Array* active() { return rt_.server_record(rt_.active_server()); }
  // Example: with calls_ at 7 and the last reading dated 7, the answer comes from flags_; after
  // one more call the count is 8 and the record is read again. With no active server both flags
  // read as false.
  const Flags& flags() {
    if (flags_read_after_ != calls_) {
      const Array* s = active();
      flags_.shutdown = s && field(*s, server::kShutdown).logical();
      flags_.restart = s && field(*s, server::kRestart).logical();
      flags_read_after_ = calls_;
    }
    return flags_;
  }
  bool shut_down() { return flags().shutdown; }
  bool restart_requested() { return flags().restart; }
  // The cached flag must be cleared along with the record: no call has been made, so flags() would
  // not read again and the scan would keep restarting on the old value.
  void clear_restart() {
    if (Array* s = active()) s->set(server::kRestart, false);
    flags_.restart = false;
  }
  void call(const std::string& address) {
    ++calls_;
    call_resistance(rt_, address);
  }
  // An empty idle list calls nothing.
  void idle_pass() {
    if (rt_.table(Global::Idle).empty()) return;
    ++calls_;
    qv_doevents(rt_);
  }

  // The table's array as the variable holds it now; read again before each use.
  const ArrayRef& table_ref(Global g) {
    rt_.table(g);
    return rt_.global(g).array();
  }

  void exchange_step() {
    const StorageHooks& hooks = rt_.seams().storage;
    // The exchange step may move the work position, so it is saved here and put back afterwards.
    // An empty table name means there is nothing to go back to.
    WorkPosition saved;
    if (hooks.current_work_position) saved = hooks.current_work_position(rt_);
    rt_.set_sysmem(slot::kExchangeRunning, true);
    rt_.set_sysmem(slot::kSavedTable, saved.table);
    rt_.set_sysmem(slot::kSavedRecord, saved.record);
    ++calls_;  // the exchange step runs handlers of its own
    qv_cvser(rt_);
    rt_.set_sysmem(slot::kExchangeRunning, false);
    rt_.set_sysmem(slot::kSavedTable, "");
    rt_.set_sysmem(slot::kSavedRecord, 0);
    if (!saved.table.empty() && hooks.restore_work_position) hooks.restore_work_position(rt_, saved);
  }

  Flow circuit_scan() {
    GroupIndex::Cursor cursor(circuits_by_server_);
    bool visited_own_circuit = false;
    std::size_t i = 1;
    for (;;) {
      const ArrayRef& circuits = table_ref(Global::Circuits);
      // Skip to the active server's next circuit; restart is only set by calls, so the
      // positions passed over would not have acted on it.
      const std::size_t next = cursor.next(circuits, {rt_.active_server(), 0, 0}, i);
      // Example: with i = 3 and the next own circuit at 5, positions 3 and 4 were passed over.
      // With none left in a table of 6, reached is 7 and positions 3 to 6 were.
      const std::size_t reached = next == 0 ? circuits->size() + 1 : next;
      // The positions passed over test the restart flag too.
      if (reached > i && i <= circuits->size() && restart_requested()) {
        clear_restart();
        i = 1;
        continue;
      }
      if (next == 0) break;
      i = next;
      visited_own_circuit = true;
      // The row is looked up afresh on each turn, because handlers run by the previous circuit may
      // have replaced or resized the table.
      if (fire_circuit(*circuits->at(i).array()) == Flow::Stop) return Flow::Stop;
      if (restart_requested()) {
        clear_restart();
        i = 1;
        continue;
      }
      ++i;
    }
    // A server that owns no circuit would never reach a shutdown test: test once per cycle.
    if (!visited_own_circuit && shut_down()) return Flow::Stop;
    return Flow::Go;
  }

  // Everything needed from the row is copied before the first call, since a handler may change the
  // table under it. The main resistance is called whether or not the circuit's switch is on; the
  // switch governs only the branches.
  Flow fire_circuit(const Array& c) {
    const std::int64_t id = c[circuit::kId].integer();
    const Value name = c[circuit::kName];
    main_ = c[circuit::kMainResistance];
    const Value switch_value = c[circuit::kSwitch];
    rt_.set_sysmem(slot::kFireCircuit, name);
    rt_.set_sysmem(slot::kFireBranch, "No branch");
    rt_.set_sysmem(slot::kFireResistance, "No resistance");
    if (!is_blank(main_)) call(main_.text());
    if (shut_down()) return Flow::Stop;
    if (!rt_.table(Global::Branches).empty() && switch_is_on(switch_value))
      return branch_scan(id, name.text());
    return Flow::Go;
  }

  // A restart request ends the scan with Go and leaves the flag set; circuit_scan clears it and
  // begins again at the first circuit.
  Flow branch_scan(std::int64_t circuit_id, const std::string& circuit_name) {
    GroupIndex::Cursor cursor(branches_by_circuit_);
    std::size_t j = 1;
    for (;;) {
      const ArrayRef& branches = table_ref(Global::Branches);
      const std::size_t next =
          cursor.next(branches, {rt_.active_server(), circuit_id, 0}, j);
      if (next == 0 || (next > j && restart_requested())) return Flow::Go;
      j = next;
      // Read again for each branch, so a direction changed by a handler takes effect from the next
      // branch on. Without an active server the pass runs forward.
      const std::int64_t mode = active() ? active()->at(server::kDirection).integer() : kForward;
      const Array& b = *branches->at(j).array();
      const std::int64_t branch_id = b[branch::kId].integer();
      const Value branch_name = b[branch::kName];
      const Value switch_value = b[branch::kSwitch];
      rt_.set_sysmem(slot::kFireBranch, branch_name);
      if (!rt_.table(Global::BranchResistances).empty() && switch_is_on(switch_value)) {
        // The key is fixed for both passes: a handler that switches servers does not change which
        // rows this branch runs.
        const GroupIndex::Key key{rt_.active_server(), circuit_id, branch_id};
        // Circuit "Main" and branch "Feed" give "Circuits\Main\Feed\", to which enter_row adds the
        // row's name.
        const std::string prefix = "Circuits\\" + circuit_name + "\\" + branch_name.text() + "\\";
        if (mode == kForward || mode == kForwardThenReverse)
          if (forward_pass(key, prefix) == Flow::Stop) return Flow::Stop;
        if (mode == kReverse || mode == kForwardThenReverse || mode == kReverseOnly)
          if (reverse_pass(key, prefix) == Flow::Stop) return Flow::Stop;
      }
      if (restart_requested()) return Flow::Go;
      ++j;
    }
  }

  // Sets slot 22 and builds the row's address.
  const std::string& enter_row(const Array& row, const std::string& prefix) {
    // The address is built in a member, so its storage is reused and the returned reference holds
    // until the next enter_row. The passes can therefore use it after a handler has changed the
    // row.
    const Value& name = row[branch_resistance::kName];
    rt_.set_sysmem(slot::kFireResistance, name);
    address_.assign(prefix);
    address_ += name.text();
    return address_;
  }

  // With main resistance M and rows A and B the order is M, A, M, idle, M, B, M, idle. Shutdown is
  // tested around each of these steps, so no further call starts once it is set.
  Flow forward_pass(const GroupIndex::Key& key, const std::string& prefix) {
    const bool has_main = !is_blank(main_);
    const std::string main = main_.text();
    GroupIndex::Cursor cursor(rows_by_branch_);
    std::size_t r = 1;
    for (;;) {
      const ArrayRef& rows = table_ref(Global::BranchResistances);
      const std::size_t next = cursor.next(rows, key, r);
      if (next == 0 || (next > r && restart_requested())) return Flow::Go;
      r = next;
      const std::string& address = enter_row(*rows->at(r).array(), prefix);
      if (shut_down()) return Flow::Stop;
      if (has_main) call(main);
      if (shut_down()) return Flow::Stop;
      call(address);
      if (shut_down()) return Flow::Stop;
      if (has_main) call(main);
      if (shut_down()) return Flow::Stop;
      idle_pass();
      if (shut_down()) return Flow::Stop;
      if (restart_requested()) return Flow::Go;
      ++r;
    }
  }

  // Walks the rows from last to first, each as start resistance, row, main resistance, idle pass.
  // Unlike forward_pass it tests shutdown only after the idle pass, so a row once begun runs
  // through all four.
  Flow reverse_pass(const GroupIndex::Key& key, const std::string& prefix) {
    const bool has_main = !is_blank(main_);
    const std::string main = main_.text();
    const bool has_start = !is_blank(start_);
    const std::string start = start_.text();
    GroupIndex::Cursor cursor(rows_by_branch_);
    std::size_t r = rt_.table(Global::BranchResistances).size();
    while (r >= 1) {
      const ArrayRef& rows = table_ref(Global::BranchResistances);
      // Handlers may have removed rows: with r at 9 and only 6 rows left, the search starts at 6.
      // Rows appended during the pass are not visited, as r only falls.
      const std::size_t previous = cursor.previous(rows, key, std::min(r, rows->size()));
      if (previous == 0 || (previous < r && restart_requested())) return Flow::Go;
      r = previous;
      const std::string& address = enter_row(*rows->at(r).array(), prefix);
      if (has_start) call(start);
      call(address);
      if (has_main) call(main);
      idle_pass();
      if (shut_down()) return Flow::Stop;
      if (restart_requested()) return Flow::Go;
      --r;
    }
    return Flow::Go;
  }

  Runtime& rt_;
  GroupIndex& circuits_by_server_;
  GroupIndex& branches_by_circuit_;
  GroupIndex& rows_by_branch_;
  Value start_;
  // Set by fire_circuit for each circuit and read by both passes beneath it.
  Value main_;
  std::string address_;
  std::uint64_t calls_ = 0;  // calls made so far, by which the flags' reading is dated
  // Starts at the largest value, which differs from calls_ at 0, so the first test reads the
  // record.
  std::uint64_t flags_read_after_ = ~std::uint64_t{0};
  Flags flags_;
};

}  // namespace

// Only the beginning counts, in either letter case: "on" and "Online" are on, while "OFF" and an
// empty text are off.
bool switch_is_on(const Value& switch_value) {
  return starts_with_ignoring_case(remove_blanks(switch_value.text()), "ON");
}

// The hook runs after each normal end of the loop, including the early ones where system work
// declined or there were no circuits.
Value qv_fireon(Runtime& rt, Args) {
  Value result = FireLoop(rt).run();
  if (const auto& ended = rt.seams().storage.fire_loop_ended) ended(rt);
  return result;
}

// Does nothing unless the storage level is shared and a hook is installed. The fire loop calls it
// every cycle regardless.
Value qv_cvser(Runtime& rt, Args) {
  if (rt.sysmem(slot::kStorageLevel).integer() != storage_level::kShared) return {};
  const auto& step = rt.seams().storage.exchange_step;
  if (step) step(rt);
  return {};
}

}  // namespace qv
