#pragma once
// The numbered work areas of one runtime: each holds at most one open table; one is current.

#include <cstddef>
#include <memory>
#include <string_view>
#include <vector>

#include "table_file.hpp"

namespace qv {

class WorkAreas {
 public:
  std::size_t current() const { return current_; }
  void select(std::size_t area);
  // The table of an area (the current one by default); nullptr when it holds none.
  TableFile* table(std::size_t area) const;
  TableFile* table() const { return table(current_); }
  std::size_t lowest_free() const;
  // The area whose table carries that alias (case-insensitive); 0 when none.
  std::size_t area_of(std::string_view alias) const;
  // Puts a table into the current area; the area must be free.
  void place(std::unique_ptr<TableFile> table);
  // Takes the current area's table out (null when none).
  std::unique_ptr<TableFile> take();
  // Every open table, lowest area first.
  std::vector<TableFile*> open_tables() const;
  // Numbers of the areas that hold a table, lowest first.
  std::vector<std::size_t> occupied() const;

 private:
  std::vector<std::unique_ptr<TableFile>> tables_;  // index = area number - 1
  std::size_t current_ = 1;
};

}  // namespace qv
