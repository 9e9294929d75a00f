// Resistances, the dispatcher QV_CALLR, the idle list and the waiting operation.
#include <algorithm>
#include <chrono>
#include <cmath>
#include <thread>

#include "qv/dispatch.hpp"
#include "qv/record_access.hpp"
#include "qv/resistance_index.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"
#include "qv/trace_screen.hpp"

namespace qv {

namespace {

constexpr std::size_t kEmptyArgumentListLength = 2;  // the "()" a call text ends in
constexpr double kHundredthsPerSecond = 100.0;
// The pause between two idle passes of QV_SLEEPT.
constexpr std::chrono::duration<double> kIdlePassGap = std::chrono::milliseconds(1);

void restore_work_position(Runtime& rt) {
  if (!rt.sysmem(slot::kExchangeRunning).logical()) return;
  const Value& table = rt.sysmem(slot::kSavedTable);
  if (table.text().empty()) return;
  const auto& restore = rt.seams().storage.restore_work_position;
  if (restore) restore(rt, {table.text(), rt.sysmem(slot::kSavedRecord).integer()});
}

const ArrayRef& resistance_table(Runtime& rt) {
  rt.table(Global::Resistances);  // raises when the variable holds no table
  return rt.global(Global::Resistances).array();
}

}  // namespace

Value qv_newr(Runtime& rt, Args args) {
  const Value& call_text = arg(args, 1);
  const Value& address = arg(args, 2);
  const ArrayRef& table = resistance_table(rt);
  table->push(record({rt.active_server(), call_text, address}));
  rt.resistance_index().appended(table);
  show_trace_screen(rt, " Creating New RESISTANCE...",
                    {{" FUNCTION NAME                : ", call_text}, {" RESISTANCE ADDRESS           : ", address}});
  return {};
}

Value qv_grfunc(Runtime& rt, Args args) {
  restore_work_position(rt);
  const std::string& address = arg(args, 1).text();
  const std::int64_t as = rt.active_server();
  for (const Value& row : rt.table(Global::Resistances).items()) {
    Array* r = row_with(row, resistance::kAddress);
    if (!r) continue;
    if (r->at(resistance::kServer).number() == static_cast<double>(as) &&
        equals_ignoring_case(r->at(resistance::kAddress).text(), address))
      return r->at(resistance::kCallText);
  }
  return {};
}

Value call_resistance(Runtime& rt, std::string_view text) {
  restore_work_position(rt);
  const std::size_t paren = text.find('(');
  const std::string_view name = text.substr(0, paren);
  const std::string_view arguments = paren == std::string_view::npos ? std::string_view() : text.substr(paren);

  const ArrayRef& table = resistance_table(rt);
  const std::size_t pos = rt.resistance_index().find(table, name, rt.active_server());
  if (pos == 0) return {};
  const std::string& stored = table->at(pos).array()->at(resistance::kCallText).text();
  // The text is only read to find its compiled form, before the called code could edit the table.
  if (arguments.empty()) return rt.evaluator().evaluate_call(stored);
  std::string call_text = stored;
  call_text.resize(call_text.size() >= kEmptyArgumentListLength ? call_text.size() - kEmptyArgumentListLength : 0);
  call_text += trim(arguments);
  return rt.evaluator().evaluate_call(call_text);
}

Value qv_callr(Runtime& rt, Args args) { return call_resistance(rt, arg(args, 1).text()); }

Value qv_addres(Runtime& rt, Args args) {
  rt.table(Global::Idle).push(record({rt.active_server(), arg(args, 1)}));
  return {};
}

Value qv_doevents(Runtime& rt, Args) {
  if (rt.table(Global::Idle).empty()) return {};
  const std::int64_t remembered = rt.active_server();
  // The table's length is read again before each entry: entries added now run in this pass.
  for (std::size_t i = 1; i <= rt.table(Global::Idle).size(); ++i) {
    const Array* current = rt.server_record(rt.active_server());
    if (current && current->at(server::kShutdown).logical()) continue;
    ArrayRef entry = rt.table(Global::Idle).at(i).array();
    if (!entry || entry->size() < idle_entry::kAddress) continue;
    rt.set_active_server(entry->at(idle_entry::kServer).integer());
    const std::string address = entry->at(idle_entry::kAddress).text();
    call_resistance(rt, address);
  }
  rt.set_active_server(remembered);
  return {};
}

// The wait runs the idle list over and over, as a busy loop would, but sleeps between passes
// instead of spinning: the same calls in the same order, fewer of them, and no core burnt. With
// no idle entries nothing runs at all, so it sleeps to the end.
Value qv_sleept(Runtime& rt, Args args) {
  const Value& given = arg(args, 1);
  const double seconds = given.is_number() ? given.number() : text_to_number(given.text()).number();
  if (!(seconds > 0)) return {};
  const auto start = std::chrono::steady_clock::now();
  for (;;) {
    const std::chrono::duration<double> elapsed = std::chrono::steady_clock::now() - start;
    const double hundredths = std::floor(elapsed.count() * kHundredthsPerSecond) / kHundredthsPerSecond;
    if (hundredths >= seconds) break;
    qv_doevents(rt);
    const std::chrono::duration<double> left(seconds - elapsed.count());
    const bool idle_list_empty = !rt.has_global(Global::Idle) || rt.table(Global::Idle).empty();
    std::this_thread::sleep_for(idle_list_empty ? left : std::min<std::chrono::duration<double>>(left, kIdlePassGap));
  }
  return {};
}

}  // namespace qv
