// Defining, opening and closing virtual data files, and the area number of the next open.
#include <string>
#include <vector>

#include "qv/console.hpp"
#include "qv/records.hpp"
#include "qv/runtime.hpp"
#include "qv/storage_records.hpp"
#include "qv/store_lookup.hpp"
#include "qv/store_records.hpp"
#include "qv/text.hpp"
#include "qv/trace_screen.hpp"
#include "qv/virtual_data_files.hpp"
#include "vdf_record_index.hpp"

namespace qv {

namespace {

constexpr char kPieceSeparator = '_';

std::string plain(const Value& v) { return v.is_number() ? number_plain(v) : v.text(); }

// The open screen lists the fields, so it has no fixed lines: written here in the same manner,
// each line after a line break.
void show_open_screen(Runtime& rt, const std::vector<std::string>& lines) {
  if (!rt.visible()) return;
  Console& console = rt.console();
  console.set_colour(kTraceColour);
  console.clear();
  std::string screen;
  for (const std::string& line : lines) screen += "\n" + line;
  console.write(screen);
  console.wait_key();
}

// NAME_TYPE_WIDTH. A name with fewer than two underscores still defines a field, with the missing
// pieces empty, so the field list keeps one entry per VARIABLE electron of the details subshell.
ArrayRef field_definition_of(std::string_view electron_name) {
  const std::size_t first = electron_name.find(kPieceSeparator);
  if (first == std::string_view::npos) return record({electron_name, "", ""});
  const std::string_view rest = electron_name.substr(first + 1);
  const std::size_t second = rest.find(kPieceSeparator);
  if (second == std::string_view::npos) return record({electron_name.substr(0, first), rest, ""});
  return record({electron_name.substr(0, first), rest.substr(0, second), rest.substr(second + 1)});
}

// The last definition whose file name begins with the name (case-sensitive); null when none does.
ArrayRef definition_for(Runtime& rt, const Value& name) {
  ArrayRef found;
  for (const Value& row : rt.table(Global::VdfDefinitions).items()) {
    const ArrayRef& r = row.array();
    if (r && name_matches(field(*r, vdf_definition::kFileName), name, kPrefixCaseSensitiveRule)) found = r;
  }
  return found;
}

// Both subshells are looked up over every server. A level that is not found leaves its id empty,
// so a missing subshell gives no fields and no records rather than another file's.
SubshellIds resolve(Runtime& rt, const Array& definition, std::size_t first_name_field) {
  SubshellQuery query;
  query.names = {field(definition, first_name_field), field(definition, first_name_field + 1),
                 field(definition, first_name_field + 2)};
  query.rules = {kPrefixRule, kPrefixRule, kPrefixRule};
  return find_subshell(rt, query);
}

void store_ids(Runtime& rt, const SubshellIds& ids, std::size_t first_slot) {
  rt.set_sysmem(first_slot, ids.atom);
  rt.set_sysmem(first_slot + 1, ids.shell);
  rt.set_sysmem(first_slot + 2, ids.subshell);
}

// The field list is refilled in place: opening another file without closing replaces the first
// file's fields instead of appending to them, so the list always matches the open file's records.
ArrayRef field_list(Runtime& rt) {
  const Value& held = rt.sysmem(slot::kVdfFields);
  if (held.is_array()) return held.array();
  ArrayRef fresh = Array::make();
  rt.set_sysmem(slot::kVdfFields, fresh);
  return fresh;
}

void read_fields(Runtime& rt, const SubshellIds& details, Array& fields) {
  fields.clear();
  for (const Value& row : rt.table(Global::Vars).items()) {
    const ArrayRef& e = row.array();
    if (!e || !in_subshell(*e, details)) continue;
    if (!same_id(field(*e, electron::kKind), Value(electron_kind::kVariable))) continue;
    fields.push(field_definition_of(field(*e, electron::kName).text()));
  }
}

}  // namespace

Value qv_nvdf(Runtime& rt, Args args) {
  ArrayRef definition = Array::of_size(vdf_definition::kFieldCount);
  for (std::size_t i = 1; i <= vdf_definition::kFieldCount; ++i) definition->set(i, arg(args, i));
  rt.table(Global::VdfDefinitions).push(definition);
  const auto names = [&](std::size_t first) {
    return plain(arg(args, first)) + " " + plain(arg(args, first + 1)) + " " + plain(arg(args, first + 2));
  };
  show_trace_screen(rt, " Creating New Virtual Data File...",
                    {{"     File Name :", plain(arg(args, vdf_definition::kFileName))},
                     {"     Details in :", names(vdf_definition::kDetailsAtom)},
                     {"     Data in :", names(vdf_definition::kDataAtom)}});
  return {};
}

Value qv_ovdf(Runtime& rt, Args args) {
  const Value& name = arg(args, 1);
  if (!name.is_text()) return {};
  // Open already when the open file's name begins with the given one (even an empty one).
  if (rt.sysmem(slot::kOpenVdfName).text().starts_with(name.text())) return {};
  // A name that no definition has is not opened: the open file, if any, stays as it was.
  const ArrayRef definition = definition_for(rt, name);
  if (!definition) return {};

  rt.table(Global::Areas).push(record({rt.sysmem(slot::kNextArea), name}));
  rt.set_sysmem(slot::kOpenVdfName, name);
  store_ids(rt, resolve(rt, *definition, vdf_definition::kDataAtom), slot::kVdfRecordAtom);
  const SubshellIds details = resolve(rt, *definition, vdf_definition::kDetailsAtom);
  store_ids(rt, details, slot::kVdfFieldAtom);
  const ArrayRef fields = field_list(rt);
  read_fields(rt, details, *fields);

  rt.set_sysmem(slot::kVdfRecord, 0);
  rt.set_sysmem(slot::kVdfRecordCount, static_cast<std::int64_t>(rt.service<VdfRecordIndex>().positions(rt).size()));

  if (rt.visible()) {
    std::vector<std::string> lines{" Open Virtual Data File...", "  " + name.text(), "     Details :"};
    for (const Value& f : fields->items()) {
      const ArrayRef& d = f.array();
      if (!d) continue;
      for (std::size_t piece : {field_definition::kName, field_definition::kType, field_definition::kWidth})
        lines.push_back(plain(field(*d, piece)) + " ");
    }
    show_open_screen(rt, lines);
  }
  return {};
}

Value qv_cvdf(Runtime& rt, Args) {
  rt.set_sysmem(slot::kOpenVdfName, "");
  rt.set_sysmem(slot::kNextArea, 0);
  rt.set_sysmem(slot::kVdfFields, Array::make());
  return {};
}

Value qv_gavdfname(Runtime& rt, Args) { return rt.sysmem(slot::kOpenVdfName); }

Value qv_sarea(Runtime& rt, Args args) {
  rt.set_sysmem(slot::kNextArea, arg(args, 1));
  return {};
}

Value qv_gaanum(Runtime& rt, Args) { return rt.sysmem(slot::kNextArea); }

}  // namespace qv
