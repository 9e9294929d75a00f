#pragma once
// Every table of a folder held exclusively for the time of a command that rewrites them: while it
// is held nobody opens a table (each shared open takes a shared lock on the open byte, which the
// hold keeps under a write lock), and a table someone has open is refused by name.
#include <memory>
#include <string>
#include <vector>

#include "qv/os_file.hpp"

namespace qvtables {

class FolderHold {
 public:
  // The folder's QV1.DBF, QV2.DBF and, when there, QVPOS.DBF. Nothing, with `problem` naming the
  // file, when one is open in another process or cannot be opened.
  static std::unique_ptr<FolderHold> take(const std::string& folder, std::string& problem);
  ~FolderHold();
  FolderHold(const FolderHold&) = delete;
  FolderHold& operator=(const FolderHold&) = delete;

 private:
  FolderHold() = default;
  std::vector<qv::os::FileHandle> held_;
};

}  // namespace qvtables
