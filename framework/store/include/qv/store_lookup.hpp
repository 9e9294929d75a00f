#pragma once
// The atom store's comparison rules and the lookups of a subshell by its three names.
// Every lookup scans its table from the first record; the first match wins.

#include <array>
#include <cstdint>
#include <optional>

#include "qv/value.hpp"

namespace qv {

class Runtime;

enum class NameMatch { Exact, Prefix };

// How a stored name is compared with a given one; each step of each operation names its own.
struct NameRule {
  NameMatch match = NameMatch::Exact;
  bool trimmed = false;
  bool ignore_case = true;
};

inline constexpr NameRule kPrefixRule{NameMatch::Prefix, false, true};
inline constexpr NameRule kExactTrimmedRule{NameMatch::Exact, true, true};
inline constexpr NameRule kPrefixTrimmedRule{NameMatch::Prefix, true, true};
inline constexpr NameRule kPrefixCaseSensitiveRule{NameMatch::Prefix, false, false};

// A given name that is not a text (the number 0 of a selection never made) matches nothing.
bool name_matches(const Value& stored, const Value& given, NameRule rule);
// Ids compare as numbers; an empty (nil) id is equal to nothing, not even another nil.
bool same_id(const Value& stored, const Value& found);
bool same_server(const Value& stored, std::int64_t server);

// A record's field, nil when the record is shorter (tables can be edited by name).
const Value& field(const Array& record, std::size_t pos);
// The record at a table position, nullptr when there is none.
Array* record_at(const Array& table, std::size_t pos);

// The ids of a subshell; a level that was not found stays nil, and so do the levels below it.
struct SubshellIds {
  Value atom;
  Value shell;
  Value subshell;
};

struct SubshellQuery {
  std::array<Value, 3> names;                 // atom, shell, subshell
  std::array<NameRule, 3> rules{};            // one per level
  std::optional<std::int64_t> server;         // limit every level to this server's records
};

SubshellIds find_subshell(Runtime& rt, const SubshellQuery& query);
// The selection (SystemMemory slots 1 to 3) as a query.
SubshellQuery selection_query(Runtime& rt, NameRule rule, std::optional<std::int64_t> server);

// An electron record that belongs to the subshell (its three ids equal the found ones).
bool in_subshell(const Array& electron_record, const SubshellIds& ids);

}  // namespace qv
