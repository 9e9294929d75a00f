#include "qv/library_ring.hpp"

#include "qv/library_exit_cleanup.hpp"

namespace qv {

LibraryRing::LibraryRing() : registrar_(register_for_exit_cleanup) {}

LibraryRing::~LibraryRing() {
  unregister_from_exit_cleanup(*this);
  release_all();
}

LibraryRing::ModuleHandle LibraryRing::load(std::string_view name) {
  // A refused registration leaves the flag down, so the next load tries again.
  if (!cleanup_registered_ && registrar_) cleanup_registered_ = registrar_(*this);

  cursor_ = (cursor_ + 1) % kSlotCount;
  library_loader::release(slots_[cursor_]);  // the load 256 loads ago, if any
  slots_[cursor_] = library_loader::load(name);
  return slots_[cursor_];
}

void LibraryRing::release_all() {
  for (std::size_t i = kSlotCount; i-- > 0;) {
    library_loader::release(slots_[i]);
    slots_[i] = nullptr;
  }
}

}  // namespace qv
