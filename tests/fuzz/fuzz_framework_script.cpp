// Arbitrary scripts against the whole framework: servers, resistances, the fire loop, atoms and
// shells, vessels, vetos, channels, connections, classes and objects, virtual data files, the
// exchange tables at storage level 2 and the socket client at level 3, the error log. Run-time
// errors and object errors are expected, crashes are not.
//
// Kept safe: each input runs in a fresh temporary folder that holds the two exchange tables;
// the storage path and the error log cannot name anything outside it; dynamic library calls and
// the operations that would replace the handler are left out (the socket layer has no network
// code of its own: it only writes table records); a budget of calls and time bounds each input,
// DO WHILE loops included.
#include <unistd.h>

#include <cctype>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <ctime>
#include <filesystem>
#include <fstream>
#include <set>
#include <sstream>
#include <string>
#include <string_view>

#include "fuzz_support.hpp"
#include "qv/dbf_format.hpp"
#include "qv/error_log.hpp"
#include "qv/error_log_settings.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/framework.hpp"
#include "qv/gui_kit.hpp"
#include "qv/records.hpp"
#include "qv/servers.hpp"
#include "script_loader.hpp"

namespace {

namespace fs = std::filesystem;

constexpr int kCallBudget = 20000;
constexpr std::chrono::milliseconds kTimeBudget{2000};
constexpr std::size_t kMaxOutput = 1 << 16;
constexpr std::string_view kLoopTick = "FUZZ_TICK()";
constexpr std::string_view kLogName = "ErrorLog.htm";
// QV_SLEEPT waits at most this long here.
constexpr std::string_view kShortestSleep = "0.01";

// Operations whose job is unsafe in a fuzzer by nature: calls into arbitrary libraries, and the
// handler's own installation, which would end the process at the next error.
constexpr std::string_view kLeftOut[] = {"CALLDLL32", "DYNACALL1", "STRPTR", "ERRORSYS"};

// Unwinds out of the input when the program ends (window closed, object error, fatal error).
struct ProgramEnded {};

class FuzzKit final : public qv::GuiKit {
 public:
  void message_stop(std::string_view, std::string_view) override {}
  void release_hot_key(std::uintptr_t, std::int64_t) override {}
  void erase_font(std::size_t) override {}
  std::vector<qv::ControlEntry> control_table() const override { return {}; }

 private:
  void end_process(int) override { throw ProgramEnded{}; }
};

class BoundedBuffer : public std::stringbuf {
 protected:
  int_type overflow(int_type c) override {
    if (str().size() > kMaxOutput) throw qv::ErrorUnwind(qv::bound_error("fuzz output"));
    return std::stringbuf::overflow(c);
  }
};

// A fresh folder per input, made current while the input runs and removed afterwards.
class ScratchFolder {
 public:
  ScratchFolder() {
    std::string pattern = (fs::temp_directory_path() / "qv-fuzz-XXXXXX").string();
    if (!::mkdtemp(pattern.data())) return;
    path_ = pattern;
    previous_ = fs::current_path();
    fs::current_path(path_);
  }
  ~ScratchFolder() {
    if (path_.empty()) return;
    std::error_code ec;
    fs::current_path(previous_, ec);
    fs::remove_all(path_, ec);
  }
  ScratchFolder(const ScratchFolder&) = delete;
  ScratchFolder& operator=(const ScratchFolder&) = delete;
  const std::string& path() const { return path_; }

 private:
  std::string path_;
  fs::path previous_;
};

void write_file(const std::string& path, const std::string& bytes) { std::ofstream(path, std::ios::binary) << bytes; }

// The exchange tables as qvtables makes them, and the socket layer's path file naming the folder.
void furnish(const ScratchFolder& folder) {
  namespace et = qv::exchange_tables;
  constexpr int kYear = 2026;
  const std::string at = folder.path() + "/";
  write_file(at + std::string(et::kDirectoryFile), qv::dbf::empty_table(et::directory_fields(), kYear, 1, 1));
  write_file(at + std::string(et::kMessageFile), qv::dbf::empty_table(et::message_fields(), kYear, 1, 1));
  write_file(folder.path() + "/VETOPATH.TXT", folder.path());
}

// A file name inside the folder: only the last part of what the script gave.
std::string inside(const ScratchFolder& folder, const std::string& given) {
  std::string name = given.substr(given.find_last_of("/\\") == std::string::npos ? 0 : given.find_last_of("/\\") + 1);
  if (name.empty() || name == "." || name == "..") name = kLogName;
  return folder.path() + "/" + name;
}

// Every line that starts a DO WHILE also ticks the budget, so no loop runs for ever.
std::string with_loop_ticks(std::string_view source) {
  std::string out;
  out.reserve(source.size());
  std::size_t start = 0;
  while (start < source.size()) {
    std::size_t end = source.find('\n', start);
    if (end == std::string_view::npos) end = source.size();
    std::string line(source.substr(start, end - start));
    const std::size_t first = line.find_first_not_of(" \t");
    std::string head = first == std::string::npos ? std::string() : line.substr(first, 8);
    for (char& c : head) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
    if (head == "DO WHILE" && line.size() > first + 8)
      line = line.substr(0, first + 8) + " " + std::string(kLoopTick) + " .AND. (" + line.substr(first + 8) + ")";
    out += line;
    if (end < source.size()) out += '\n';
    start = end + 1;
  }
  return out;
}

class FrameworkRun {
 public:
  explicit FrameworkRun(const ScratchFolder& folder) : folder_(folder) {
    rt_.set_error_hook([](qv::Runtime&, const qv::ErrorRecord& e) -> qv::Value {
      if (e.gen_code == qv::gen_code::kZeroDivision) return qv::Value(0);
      if (e.can_default) return qv::Value(false);
      throw qv::ErrorUnwind(e);
    });
    rt_.seams().gui.install(std::make_unique<FuzzKit>());
    qv::install_framework(rt_);
    qv::set_error_log_file(rt_, inside(folder_, std::string(kLogName)));
    qv::qv_on(rt_);
    confine_operations();
    bound_every_operation();
    const auto& hooks = rt_.seams().storage;
    // The fire loop calls this once a cycle: it bounds a loop that calls nothing else.
    if (hooks.current_work_position)
      rt_.seams().storage.current_work_position = [this, inner = hooks.current_work_position](qv::Runtime& r) {
        tick();
        return inner(r);
      };
  }

  // Log handles a script left open would pile up over a long run.
  ~FrameworkRun() {
    const std::set<int> open = rt_.service<qv::ErrorLogFiles>().open;
    for (int handle : open) qv::html_end(rt_, handle);
  }
  FrameworkRun(const FrameworkRun&) = delete;
  FrameworkRun& operator=(const FrameworkRun&) = delete;

  void run(std::string_view input) {
    BoundedBuffer buffer;
    std::ostream out(&buffer);
    const std::string source = with_loop_ticks(input);
    const qv::script::LoadResult loaded = qv::script::load_script(rt_, source, out);
    if (!loaded.program || !rt_.functions().contains("MAIN")) return;
    // The script's own functions tick too, so recursion that branches ends within the budget.
    for (const auto& fn : loaded.program->functions) {
      const qv::FunctionRegistry::Entry* entry = rt_.functions().find(fn->name);
      if (!entry) continue;
      rt_.functions().set(fn->name, [this, inner = entry->function](qv::Runtime& r, qv::Args args) {
        tick();
        return inner(r, args);
      });
    }
    rt_.call("MAIN", {});
  }

 private:
  void tick() {
    if (++calls_ > kCallBudget || std::chrono::steady_clock::now() > deadline_)
      throw qv::ErrorUnwind(qv::bound_error("fuzz budget"));
    keep_storage_inside();
  }

  // The exchange tables are the storage path joined with their names: a path outside the
  // folder (a script may write QV_SYSMEM directly) is put back before any operation runs.
  void keep_storage_inside() {
    qv::Array& mem = rt_.table(qv::Global::SystemMemory);
    if (!mem.has(qv::slot::kStoragePath)) return;
    const qv::Value& path = mem[qv::slot::kStoragePath];
    const std::string& p = path.text();
    const bool ok = path.is_text() && (p == folder_.path() || p.starts_with(folder_.path() + "/")) &&
                    p.find("..") == std::string::npos;
    if (!ok) mem.set(qv::slot::kStoragePath, qv::Value(folder_.path()));
  }

  void confine_operations() {
    qv::FunctionRegistry& f = rt_.functions();
    for (std::string_view name : kLeftOut)
      f.set(name, [name](qv::Runtime& r, qv::Args) -> qv::Value { r.fail(qv::undefined_function(std::string(name))); });
    wrap("_SETERRORLOGFILE", [this](const qv::FunctionRegistry::Entry& e, qv::Runtime& r, qv::Args args) {
      const qv::Value given[] = {qv::Value(inside(folder_, qv::arg(args, 1).text()))};
      return e.function(r, given);
    });
    wrap("HTML_INI", [this](const qv::FunctionRegistry::Entry& e, qv::Runtime& r, qv::Args args) {
      const qv::Value given[] = {qv::Value(inside(folder_, qv::arg(args, 1).text())), qv::arg(args, 2)};
      return e.function(r, given);
    });
    wrap("QV_SLEEPT", [](const qv::FunctionRegistry::Entry& e, qv::Runtime& r, qv::Args) {
      const qv::Value shortest[] = {qv::Value(kShortestSleep)};
      return e.function(r, shortest);
    });
    f.set(kLoopTick.substr(0, kLoopTick.size() - 2), [this](qv::Runtime&, qv::Args) {
      tick();
      return qv::Value(true);
    });
  }

  template <class Wrapper>
  void wrap(std::string_view name, Wrapper wrapper) {
    const qv::FunctionRegistry::Entry* entry = rt_.functions().find(name);
    if (!entry) return;
    rt_.functions().set(name, [entry = *entry, wrapper](qv::Runtime& r, qv::Args args) {
      return wrapper(entry, r, args);
    });
  }

  // Every registered operation ticks the budget first; functions the script defines later are
  // reached through the same calls.
  void bound_every_operation() {
    for (const std::string& name : rt_.functions().names()) {
      const qv::FunctionRegistry::Entry* entry = rt_.functions().find(name);
      rt_.functions().set(name, [this, inner = entry->function](qv::Runtime& r, qv::Args args) {
        tick();
        return inner(r, args);
      });
    }
  }

  const ScratchFolder& folder_;
  qv::fuzz::SilentConsole console_;
  qv::Runtime rt_{console_};
  int calls_ = 0;
  std::chrono::steady_clock::time_point deadline_ = std::chrono::steady_clock::now() + kTimeBudget;
};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  ScratchFolder folder;
  if (folder.path().empty()) return 0;
  furnish(folder);
  try {
    FrameworkRun run(folder);
    run.run(std::string_view(reinterpret_cast<const char*>(data), size));
  } catch (const qv::ErrorUnwind&) {
  } catch (const ProgramEnded&) {
  }
  return 0;
}
