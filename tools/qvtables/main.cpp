// qvtables: makes the two exchange tables of a storage folder, lists a table, and (for tests)
// holds a table exclusively until its standard input closes.
#include <cerrno>
#include <cstring>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>
#include <vector>

#include "qv/dbf_format.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/os_error_text.hpp"
#include "qv/os_file.hpp"
#include "qv/program_version.hpp"
#include "qv/table_locks.hpp"

namespace {

constexpr int kFailure = 1;
constexpr int kUsageError = 2;
constexpr int kTmYearBase = 1900;
constexpr std::string_view kHeldLine = "held";
constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
// What `list` reads at most: a message table of a million full records.
constexpr std::uintmax_t kMaxListedBytes = 512u * 1024u * 1024u;

constexpr std::string_view kUsage =
    "usage: qvtables create DIR        make QV1.DBF and QV2.DBF in DIR, and DIR itself when it is\n"
    "                                  missing (never overwrites a table; when it fails, what it\n"
    "                                  made is removed again)\n"
    "       qvtables list FILE         print every record with its number and deletion mark;\n"
    "                                  control bytes in fields print as \\xHH\n"
    "       qvtables --hold-exclusive FILE\n"
    "                                  hold FILE exclusively until standard input closes\n"
    "       qvtables --help | --version\n"
    "\n"
    "Exit status: 0 when done, 1 when the work failed, 2 when the command line is wrong.\n";

int usage_error(const std::string& problem) {
  std::cerr << "qvtables: " << problem << "\n" << kUsage;
  return kUsageError;
}

bool write_new_file(const std::string& path, const std::string& bytes, std::string& problem) {
  return qv::os::create_new_file(path, bytes, problem);
}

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

int create(const std::string& dir) {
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
        !write_new_file(path, qv::dbf::empty_table(fields, t.tm_year + kTmYearBase, t.tm_mon + 1, t.tm_mday),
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

std::string trimmed_right(std::string_view s) {
  const std::size_t end = s.find_last_not_of(' ');
  return std::string(end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1));
}

// Control bytes and DEL as \xHH, so a field can neither drive the terminal nor forge a listing line.
std::string escaped(std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  for (const char c : s) {
    const auto b = static_cast<unsigned char>(c);
    if (b < kFirstPrintable || b == kDelete) {
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
  return out;
}

int list(const std::string& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    std::cerr << "qvtables: " << path << " is a folder, not a table\n";
    return kFailure;
  }
  // Only regular files of a sane size: a FIFO would block, a device or a huge file never end.
  if (std::filesystem::exists(path, ec) && !std::filesystem::is_regular_file(path, ec)) {
    std::cerr << "qvtables: " << path << " is not a regular file\n";
    return kFailure;
  }
  if (const std::uintmax_t size = std::filesystem::file_size(path, ec); !ec && size > kMaxListedBytes) {
    std::cerr << "qvtables: " << path << " is larger than " << kMaxListedBytes << " bytes\n";
    return kFailure;
  }
  std::ifstream in(path, std::ios::binary);
  if (!in) {
    std::cerr << "qvtables: cannot open " << path << ": " << std::strerror(errno) << "\n";
    return kFailure;
  }
  const std::string bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  const qv::dbf::ParsedHeader parsed = qv::dbf::parse_header(bytes, bytes.size());
  if (!parsed.header) {
    std::cerr << "qvtables: " << path << " is not a usable table: " << parsed.problem << "\n";
    return kFailure;
  }
  const qv::dbf::Header& h = *parsed.header;
  std::cout << "# record mark";
  for (const qv::dbf::Field& f : h.fields) std::cout << ' ' << f.name << '(' << f.type << f.width << ')';
  std::cout << "\n";
  const std::span<const char> all(bytes);
  for (std::uint32_t n = 1; n <= h.record_count; ++n) {
    const std::span<const char> record = all.subspan(qv::dbf::record_offset(h, n), h.record_length);
    std::cout << n << ' ' << (qv::dbf::is_deleted(record) ? qv::dbf::kDeletedMark : qv::dbf::kLiveMark);
    for (const qv::dbf::Field& f : h.fields) std::cout << " |" << escaped(trimmed_right(qv::dbf::field_text(f, record)));
    std::cout << "\n";
  }
  return 0;
}

int hold_exclusive(const std::string& path) {
  const qv::os::FileHandle fd = qv::os::open_read_write(path).handle;
  if (fd == qv::os::kNoFile) {
    std::cerr << "qvtables: cannot open " << path << ": " << qv::os::last_error_text() << "\n";
    return kFailure;
  }
  qv::TableLocks locks(fd);
  if (!locks.open_exclusive()) {
    std::cerr << "qvtables: " << path << " is open in another process\n";
    return kFailure;
  }
  std::cout << kHeldLine << std::endl;
  while (std::cin.get() != std::char_traits<char>::eof()) {
  }
  qv::os::close_file(fd);
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  const std::vector<std::string> args(argv + 1, argv + argc);
  if (args.empty()) return usage_error("no command given");
  const std::string& command = args.front();
  if (command == "-h" || command == "--help") {
    std::cout << kUsage;
    return 0;
  }
  if (command == "--version") {
    std::cout << "qvtables " << qv::kProgramVersion << "\n";
    return 0;
  }
  if (command != "create" && command != "list" && command != "--hold-exclusive")
    return usage_error("unknown command " + command);
  if (args.size() != 2) return usage_error(command + " takes one " + (command == "create" ? "folder" : "file"));
  if (command == "create") return create(args[1]);
  if (command == "list") return list(args[1]);
  return hold_exclusive(args[1]);
}
