#pragma once
// A storage folder with fresh exchange tables, its message table read back through the table
// layer, and the current folder switched to it (the socket layer reads "VETOPATH.TXT" there).

#include <filesystem>
#include <string>
#include <vector>

#include "process.hpp"
#include "qv/table_layer.hpp"
#include "qv/text.hpp"
#include "temp_dir.hpp"
#include "test_runtime.hpp"

namespace qv::test {

struct Message {
  bool deleted = false;
  std::string op, from, to, text, number;
};

class StorageFolder {
 public:
  StorageFolder() {
    const Spawned made = spawn_captured(QVTABLES, {"create", dir_.path().string()}, dir_.file("made.out"),
                                        dir_.file("made.err"));
    made_ = wait_status(made.pid) == 0;
  }
  bool made() const { return made_; }
  std::string path() const { return dir_.path().string(); }
  std::string file(const std::string& name) const { return dir_.file(name); }

  // Every record of "QV2.DBF"; the addressee is QV_R4 for a connect request and QV_R2 otherwise.
  std::vector<Message> messages() const {
    TestRuntime reader;
    TableLayer& tables = reader.rt.service<TableLayer>();
    tables.select_free_area();
    std::vector<Message> out;
    if (!tables.open_shared(reader.rt, file("QV2.DBF"))) return out;
    for (std::int64_t n = 1; n <= tables.record_count(); ++n) {
      tables.go_to(n);
      auto field = [&](const char* name) { return std::string(trim(tables.read_field(reader.rt, name))); };
      Message m{tables.is_deleted(), field("OP_CODE"), field("QV_R1"), field("QV_R2"), field("QV_R3"), field("QV_R4")};
      if (m.op == "1") std::swap(m.to, m.number);
      out.push_back(m);
    }
    tables.close_all();
    return out;
  }

 private:
  TempDir dir_;
  bool made_ = false;
};

// The process's current folder for a scope; processes started meanwhile inherit it.
class CurrentFolder {
 public:
  explicit CurrentFolder(const std::filesystem::path& to) : back_(std::filesystem::current_path()) {
    std::filesystem::current_path(to);
  }
  ~CurrentFolder() {
    std::error_code ec;
    std::filesystem::current_path(back_, ec);
  }
  CurrentFolder(const CurrentFolder&) = delete;
  CurrentFolder& operator=(const CurrentFolder&) = delete;

 private:
  std::filesystem::path back_;
};

}  // namespace qv::test
