// create: makes the two exchange tables of a folder, and the folder when it is missing.
#include <ctime>
#include <filesystem>
#include <iostream>
#include <string>
#include <vector>

#include "commands.hpp"
#include "qv/dbf_format.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/os_file.hpp"
#include "tool_status.hpp"

namespace qvtables {

namespace {

constexpr int kTmYearBase = 1900;

// What a create made so far, so a create that fails (a full disk, say) takes it all away again
// and a retry starts from nothing. Only what this command made is listed: a table or folder
// that was there before is never removed.
class MadeByThisCommand {
 public:
  // Records the folders of `folder` and its parents that do not exist yet, outermost first.
  void note_missing_folders(const std::filesystem::path& folder) {
    std::error_code ec;
    for (std::filesystem::path p = folder; !p.empty() && !std::filesystem::exists(p, ec); p = p.parent_path()) {
      folders_.insert(folders_.begin(), p);
      if (p == p.parent_path()) break;
    }
  }
  void note_table(const std::string& path) { tables_.push_back(path); }

  void undo() {
    std::error_code ec;
    for (auto t = tables_.rbegin(); t != tables_.rend(); ++t)
      if (std::filesystem::remove(*t, ec)) std::cerr << "qvtables: removed " << *t << "\n";
    // Innermost first; a folder that holds anything else (someone else's file) stays.
    for (auto f = folders_.rbegin(); f != folders_.rend(); ++f) std::filesystem::remove(*f, ec);
  }

 private:
  std::vector<std::string> tables_;
  std::vector<std::filesystem::path> folders_;
};

}  // namespace

int create_tables(const std::string& dir) {
  namespace et = qv::exchange_tables;
  const std::filesystem::path folder(dir);
  std::error_code ec;
  if (std::filesystem::exists(folder, ec) && !std::filesystem::is_directory(folder, ec)) {
    std::cerr << "qvtables: " << dir << " is not a folder\n";
    return kFailure;
  }
  MadeByThisCommand made;
  made.note_missing_folders(folder);
  // The folder and its parents are made when missing; an existing folder is used as it is.
  std::filesystem::create_directories(folder, ec);
  if (ec) {
    std::cerr << "qvtables: cannot make the folder " << dir << ": " << ec.message() << "\n";
    made.undo();
    return kFailure;
  }
  const std::pair<std::string_view, std::vector<qv::dbf::FieldSpec>> tables[] = {
      {et::kDirectoryFile, et::directory_fields()}, {et::kMessageFile, et::message_fields()}};
  // Refuse before making either, so a folder never ends up with one new table and one old.
  for (const auto& [name, fields] : tables) {
    const std::filesystem::path path = folder / name;
    if (std::filesystem::exists(std::filesystem::symlink_status(path))) {
      std::cerr << "qvtables: " << path.string() << " already exists; it is left as it is and nothing is made\n";
      return kFailure;
    }
  }
  const std::time_t now = std::time(nullptr);
  std::tm t{};
  localtime_r(&now, &t);
  for (const auto& [name, fields] : tables) {
    const std::string path = (folder / name).string();
    const std::string problem = qv::dbf::check_field_specs(fields);
    std::string write_problem;
    // A table that cannot be written whole is not left behind (the file layer removes it).
    if (!problem.empty() ||
        !qv::os::create_new_file(path, qv::dbf::empty_table(fields, t.tm_year + kTmYearBase, t.tm_mon + 1, t.tm_mday),
                        write_problem)) {
      std::cerr << "qvtables: cannot make " << path << ": " << (problem.empty() ? write_problem : problem) << "\n";
      made.undo();
      return kFailure;
    }
    made.note_table(path);
    std::cout << "made " << path << "\n";
  }
  return 0;
}

}  // namespace qvtables
