#pragma once
// A look at a table file from outside the table layer: its header's record count and length,
// read without a work area or a lock, and a wait for the file to change. One file per platform.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>

namespace qv {

class TableWatch {
 public:
  explicit TableWatch(std::string path);
  ~TableWatch();
  TableWatch(const TableWatch&) = delete;
  TableWatch& operator=(const TableWatch&) = delete;

  const std::string& path() const { return path_; }
  // Whether the file may hold records past `known`: its header counts more, or bytes follow the
  // counted records and their end-of-file byte. True when the file cannot be read.
  bool may_have_more(std::int64_t known);
  // Returns when the file changes, or after `timeout`.
  void wait_for_change(std::chrono::milliseconds timeout);

 private:
  struct Os;
  std::string path_;
  std::unique_ptr<Os> os_;
};

}  // namespace qv
