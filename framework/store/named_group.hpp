#pragma once
// Vessels and reactions are found by name the same way: trimmed, case-insensitive prefix among the
// active server's rows, and the last match wins (V1 finds V10 when V10 was declared later).

#include <cstddef>
#include <cstdint>

#include "qv/runtime.hpp"
#include "qv/store_lookup.hpp"

namespace qv {

// The id of the last matching row, 0 when none matches.
inline Value last_matching_id(const Array& table, std::size_t server_field, std::size_t id_field,
                              std::size_t name_field, const Value& name, std::int64_t server) {
  Value id(0);
  for (const Value& row : table.items()) {
    const ArrayRef& r = row.array();
    if (r && same_server(field(*r, server_field), server) && name_matches(field(*r, name_field), name, kPrefixTrimmedRule))
      id = field(*r, id_field);
  }
  return id;
}

inline bool is_no_group(const Value& id) { return !id.is_number() || id.number() == 0; }

}  // namespace qv
