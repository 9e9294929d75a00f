// The records of the open virtual data file: adding, deleting, moving the record cursor, and
// exchanging the current record with the field variables.
#include <algorithm>

#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/storage_records.hpp"
#include "qv/store_electrons.hpp"
#include "qv/store_lookup.hpp"
#include "qv/store_records.hpp"
#include "qv/text.hpp"
#include "qv/virtual_data_files.hpp"
#include "vdf_record_index.hpp"

namespace qv {

namespace {

std::int64_t record_cursor(Runtime& rt) { return rt.sysmem(slot::kVdfRecord).integer(); }
std::int64_t record_count(Runtime& rt) { return rt.sysmem(slot::kVdfRecordCount).integer(); }
void set_record_cursor(Runtime& rt, std::int64_t n) { rt.set_sysmem(slot::kVdfRecord, n); }

const Array& fields_of_open_file(Runtime& rt) {
  static const Array kNone;
  const Value& held = rt.sysmem(slot::kVdfFields);
  return held.is_array() ? *held.array() : kNone;
}

const std::string& field_name(const Value& definition) {
  static const std::string kNone;
  const ArrayRef& d = definition.array();
  return d ? field(*d, field_definition::kName).text() : kNone;
}

// A field's starting value. Types other than C and N start as nil, so that a new record still
// holds one value per field.
Value initial_value(const Value& definition) {
  const ArrayRef& d = definition.array();
  const std::string type = d ? upper(field(*d, field_definition::kType).text()) : std::string();
  if (type.starts_with(kCharacterType)) return Value("");
  if (type.starts_with(kNumericType)) return Value(0);
  return {};
}

// The current record's value array; null when there is no current record or it holds no array.
ArrayRef current_values(Runtime& rt) {
  const std::size_t pos = rt.service<VdfRecordIndex>().position_of(rt, record_cursor(rt));
  if (pos == 0) return nullptr;
  const Array* e = record_at(rt.table(Global::Vars), pos);
  return e ? field(*e, electron::kValue).array() : nullptr;
}

}  // namespace

Value qv_addnr(Runtime& rt, Args) {
  const Array& fields = fields_of_open_file(rt);
  ArrayRef values = Array::make();
  for (const Value& definition : fields.items()) values->push(initial_value(definition));
  const std::int64_t count = record_count(rt) + 1;
  rt.set_sysmem(slot::kVdfRecordCount, count);
  set_record_cursor(rt, count);
  append_electron(rt, rt.active_server(), open_data_ids(rt), electron_kind::kDatablock,
                  Value(kRecordElectronName), values);
  rt.service<VdfRecordIndex>().appended(rt);
  return {};
}

Value qv_deltr(Runtime& rt, Args) {
  const std::int64_t cursor = record_cursor(rt);
  if (cursor == 0) return {};
  VdfRecordIndex& index = rt.service<VdfRecordIndex>();
  const std::size_t pos = index.position_of(rt, cursor);
  if (pos == 0) return {};  // fewer records than the cursor says
  // Only QV_VARS changes: unlike the domain's deletion, no domain or list positions are adjusted.
  rt.table(Global::Vars).erase(pos);
  index.removed(rt, cursor);
  set_record_cursor(rt, cursor - 1);
  rt.set_sysmem(slot::kVdfRecordCount, record_count(rt) - 1);
  return {};
}

Value qv_gotofr(Runtime& rt, Args) {
  if (record_count(rt) != 0) set_record_cursor(rt, 1);
  return {};
}

Value qv_gotolr(Runtime& rt, Args) {
  set_record_cursor(rt, record_count(rt));
  return {};
}

Value qv_gotonr(Runtime& rt, Args) {
  const std::int64_t cursor = record_cursor(rt);
  if (cursor != record_count(rt)) set_record_cursor(rt, cursor + 1);
  return {};
}

Value qv_gotopr(Runtime& rt, Args) {
  const std::int64_t cursor = record_cursor(rt);
  if (cursor > 1) set_record_cursor(rt, cursor - 1);
  return {};
}

Value qv_grn(Runtime& rt, Args) { return rt.sysmem(slot::kVdfRecord); }
Value qv_grc(Runtime& rt, Args) { return rt.sysmem(slot::kVdfRecordCount); }

Value qv_lr(Runtime& rt, Args) {
  const ArrayRef values = current_values(rt);
  if (!values) return {};
  const Array& fields = fields_of_open_file(rt);
  // Never past the record's values: a record shorter than the field list loads what it has.
  const std::size_t n = std::min(fields.size(), values->size());
  for (std::size_t i = 1; i <= n; ++i) {
    const std::string& name = field_name(fields[i]);
    if (!name.empty()) rt.variables().set(name, (*values)[i]);
  }
  return {};
}

Value qv_ur(Runtime& rt, Args) {
  const ArrayRef values = current_values(rt);
  if (!values) return {};
  // Copied: evaluating a field name may run code that changes the field list.
  const ArrayRef fields = Array::make(fields_of_open_file(rt).items());
  if (values->size() < fields->size()) values->resize(fields->size());
  for (std::size_t i = 1; i <= fields->size(); ++i) {
    const std::string& name = field_name((*fields)[i]);
    if (name.empty()) continue;
    Value v = rt.evaluate(name);
    if (i <= values->size()) values->set(i, std::move(v));
  }
  return {};
}

}  // namespace qv
