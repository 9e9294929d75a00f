#pragma once
// The lookups of a subshell by its three names.
// Every lookup scans its table from the first record; the first match wins.

#include <array>
#include <cstdint>
#include <optional>

#include "qv/record_access.hpp"
#include "qv/text.hpp"
#include "qv/value.hpp"

namespace qv {

class Runtime;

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
