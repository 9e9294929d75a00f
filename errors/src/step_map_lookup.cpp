/*
 * Turns a function name and a line number into a text that says which goal, step and resistance
 * they belong to. map_frame finds the function's call text in the resistance table and takes the
 * address from that row. The address is then the key into the goal, base-line and step tables. A
 * missing table or row shortens the text or leaves it empty, and no error is raised for it.
 */
#include "qv/step_map_lookup.hpp"

#include "qv/error_log.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

constexpr std::string_view kCallSuffix = "()";
constexpr std::string_view kCalledFrom = "Called From: ";

// The rows of a step-map or resistance table; null when the table does not exist (yet), because
// the lookup runs inside the error handler and must not raise.
const Array* rows_of(Runtime& rt, Global g) {
  if (!rt.has_global(g)) return nullptr;
  const Value& v = rt.global(g);
  return v.is_array() ? v.array().get() : nullptr;
}

// Fields count from 1, so a row of at least `size` fields can be read at field number `size`.
// Shorter rows are skipped by the callers.
const Array* field_array(const Value& row, std::size_t size) {
  const ArrayRef& r = row.array();
  return r && r->size() >= size ? r.get() : nullptr;
}

std::string field_text(const Value& v) { return v.is_number() ? number_plain(v) : v.text(); }

// The first row of a step-map table whose address (trimmed, upper-cased) equals `key`.
const Array* first_row_for(const Array* table, const std::string& key, std::size_t size) {
  if (!table) return nullptr;
  for (const Value& row : table->items()) {
    const Array* r = field_array(row, size);
    if (r && lookup_key(r->at(step_map::kAddress).text()) == key) return r;
  }
  return nullptr;
}

}  // namespace

std::string map_frame(Runtime& rt, std::string_view function, long long line) {
  std::string call_key(function);
  call_key += kCallSuffix;

  const Array* resistances = rows_of(rt, Global::Resistances);
  if (!resistances) return {};
  const std::string wanted = lookup_key(call_key);
  const Array* found = nullptr;
  for (const Value& row : resistances->items()) {
    const Array* r = field_array(row, resistance::kAddress);
    if (r && lookup_key(r->at(resistance::kCallText).text()) == wanted) {
      found = r;
      break;
    }
  }
  if (!found) return {};

  const std::string address = field_text(found->at(resistance::kAddress));
  const std::string address_key = lookup_key(address);
  std::string result;

  const Array* goal = first_row_for(rows_of(rt, Global::StepGoals), address_key, step_map::kGoalName);
  if (goal) result += " Goal: " + field_text(goal->at(step_map::kGoalName));

  if (const Array* base = first_row_for(rows_of(rt, Global::StepResistances), address_key, step_map::kBaseLine)) {
    const long long step_line = line - base->at(step_map::kBaseLine).integer();
    // Steps are named only under a known goal; the resistance part below is written either way.
    if (goal) {
      if (const Array* steps = rows_of(rt, Global::StepSteps)) {
        for (const Value& row : steps->items()) {
          const Array* r = field_array(row, step_map::kLastLine);
          if (!r || lookup_key(r->at(step_map::kAddress).text()) != address_key) continue;
          if (r->at(step_map::kFirstLine).integer() <= step_line && step_line <= r->at(step_map::kLastLine).integer()) {
            result += " Step: " + field_text(r->at(step_map::kStepName));
            break;
          }
        }
      }
    }
    result += " Resistance: " + address + " Line: " + std::to_string(step_line) + " ( " + call_key + " , " +
              std::to_string(line) + " ) ";
    result += kCrLf;
  }

  // When nothing was found the result stays empty, without a lone prefix.
  if (!trim(result).empty()) result.insert(0, kCalledFrom);
  return result;
}

}  // namespace qv
