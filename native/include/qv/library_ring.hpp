#pragma once
// The libraries the native call facility had to load itself: 256 slots used in turn, so a
// library stays loaded for at least 256 further loads; the rest are released at exit.

#include <array>
#include <cstddef>
#include <functional>
#include <string_view>

#include "qv/library_loader.hpp"

namespace qv {

class LibraryRing {
 public:
  static constexpr std::size_t kSlotCount = 256;
  using ModuleHandle = library_loader::ModuleHandle;
  // Arranges for release_all() to run at process exit; false when that could not be arranged.
  using ExitRegistrar = std::function<bool(LibraryRing&)>;

  LibraryRing();
  // A runtime that ends before the process gives its libraries back then.
  ~LibraryRing();
  LibraryRing(const LibraryRing&) = delete;
  LibraryRing& operator=(const LibraryRing&) = delete;

  // Loads into the next slot, releasing what that slot held; null (still in the slot) on failure.
  ModuleHandle load(std::string_view name);
  // Releases every slot, from the last down to the first, and empties them.
  void release_all();

  std::size_t cursor() const { return cursor_; }
  ModuleHandle slot(std::size_t index) const { return slots_.at(index); }
  bool cleanup_registered() const { return cleanup_registered_; }
  // Replaces how the exit clean-up is registered (tests use it to refuse the registration).
  void set_exit_registrar(ExitRegistrar registrar) { registrar_ = std::move(registrar); }

 private:
  std::array<ModuleHandle, kSlotCount> slots_{};
  std::size_t cursor_ = 0;
  bool cleanup_registered_ = false;
  ExitRegistrar registrar_;
};

}  // namespace qv
