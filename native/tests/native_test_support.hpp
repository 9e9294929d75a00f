#pragma once
// A runtime with the native operations and an error hook that records and throws, and a
// view of the test libraries as they stand in the process.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "qv/console.hpp"
#include "qv/library_loader.hpp"
#include "qv/library_ring.hpp"
#include "qv/native_calls.hpp"
#include "qv/runtime.hpp"

namespace qv::testing {

// Windows-style names under which the facility reaches the test libraries.
inline constexpr const char* kProbe = "qvprobe.dll";
inline constexpr const char* kRingProbe = "qvringprobe.dll";
inline constexpr std::int64_t kNotFound = -2000;

class SilentConsole : public Console {
 public:
  void set_colour(std::string_view) override {}
  void clear() override {}
  void write(std::string_view) override {}
  void wait_key() override {}
};

// Thrown by the test hook so a failing operation stops where the handler would end the program.
struct HandledError {
  ErrorRecord record;
};

class NativeCallTest : public ::testing::Test {
 protected:
  NativeCallTest() : rt_(console_) {
    register_native_operations(rt_.functions());
    rt_.set_error_hook([this](Runtime&, const ErrorRecord& e) -> Value {
      errors_.push_back(e);
      throw HandledError{e};
    });
  }

  Value call(std::vector<Value> args) { return rt_.call("CALLDLL32", args); }

  SilentConsole console_;
  Runtime rt_;
  std::vector<ErrorRecord> errors_;
};

// Whether a library is in the process, and its exported data while it is; takes no lasting
// reference, so the facility alone decides when the library leaves.
class LoadedLibrary {
 public:
  explicit LoadedLibrary(const char* path) : handle_(library_loader::find_loaded(path)) {}
  LoadedLibrary(const LoadedLibrary&) = delete;
  LoadedLibrary& operator=(const LoadedLibrary&) = delete;

  bool loaded() const { return handle_ != nullptr; }
  template <class T>
  T& data(const char* name) const {
    void* address = library_loader::find_symbol(handle_, name);
    if (!address) throw std::runtime_error(std::string("no symbol ") + name);
    return *static_cast<T*>(address);
  }

 private:
  library_loader::ModuleHandle handle_;
};

inline bool is_loaded(const char* path) { return LoadedLibrary(path).loaded(); }

}  // namespace qv::testing
