#include <algorithm>
#include <cstdlib>
#include <mutex>
#include <vector>

#include "qv/library_exit_cleanup.hpp"
#include "qv/library_ring.hpp"

namespace qv {

namespace {
// The one piece of process-level state of the facility. An exit hook takes no argument, so it
// can only reach the rings of runtimes still alive at exit (the error handler ends the process
// without unwinding them) through a list of its own. Allocated once and never freed, so rings
// that end during static destruction can still leave it.
struct ExitList {
  std::mutex mutex;
  std::vector<LibraryRing*> rings;
  bool hook_installed = false;
};

ExitList& exit_list() {
  static ExitList* const list = new ExitList;
  return *list;
}

void release_rings_at_exit() { release_registered_rings(); }
}  // namespace

bool register_for_exit_cleanup(LibraryRing& ring) {
  ExitList& list = exit_list();
  const std::lock_guard lock(list.mutex);
  if (!list.hook_installed) {
    if (std::atexit(release_rings_at_exit) != 0) return false;
    list.hook_installed = true;
  }
  if (std::find(list.rings.begin(), list.rings.end(), &ring) == list.rings.end()) list.rings.push_back(&ring);
  return true;
}

void unregister_from_exit_cleanup(LibraryRing& ring) {
  ExitList& list = exit_list();
  const std::lock_guard lock(list.mutex);
  std::erase(list.rings, &ring);
}

void release_registered_rings() {
  ExitList& list = exit_list();
  const std::lock_guard lock(list.mutex);
  for (LibraryRing* ring : list.rings) ring->release_all();
}

}  // namespace qv
