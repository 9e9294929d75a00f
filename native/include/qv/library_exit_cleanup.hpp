#pragma once
// Releases the libraries of every live LibraryRing when the process exits.

namespace qv {

class LibraryRing;

// Adds the ring to those released at exit, installing the exit hook on first use; false when
// the process refused the hook (the caller tries again later).
bool register_for_exit_cleanup(LibraryRing& ring);
// Called by a ring that ends before the process.
void unregister_from_exit_cleanup(LibraryRing& ring);
// What the exit hook runs: release_all() on every registered ring.
void release_registered_rings();

}  // namespace qv
