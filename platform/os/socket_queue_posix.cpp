/*
 * Asks the kernel on Linux for the size of a socket's send queue, and answers 0 on other systems.
 */
#include "qv/os_socket_queue.hpp"

#include <sys/ioctl.h>

#if defined(__linux__)
#include <linux/sockios.h>
#endif

namespace qv::os {

std::size_t unsent_socket_bytes(int socket) {
#if defined(__linux__)
  int queued = 0;
  if (::ioctl(socket, SIOCOUTQ, &queued) != 0 || queued < 0) return 0;
  return static_cast<std::size_t>(queued);
#else
  (void)socket;
  return 0;
#endif
}

}  // namespace qv::os
