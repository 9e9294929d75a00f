#pragma once
// One connection the gateway serves, known by its connection number: the server at the other
// end, the data blocks waiting for the next command, and the network side (a socket, or a
// listening acceptor with the clients it accepted).

#include <array>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <deque>
#include <optional>
#include <string>
#include <vector>

#include <asio.hpp>

#include "exchange_writer.hpp"

namespace qv::gateway {

// One read from the network becomes at most this many bytes of records for the server.
inline constexpr std::size_t kReadChunk = 16 * 1024;

struct Link {
  std::int64_t number = 0;
  std::string server;          // the server's name, trimmed
  std::int64_t bind = 0;       // an accepted client: the number of its listening connection
  bool opened_by_gateway = false;  // an accepted client: the gateway sent the connect request
  std::string peer;            // "address:port", for messages
  std::vector<std::string> args;  // data blocks waiting for the next command

  std::optional<asio::ip::tcp::resolver> resolver;
  std::optional<asio::ip::tcp::socket> socket;
  std::optional<asio::ip::tcp::acceptor> acceptor;
  bool connecting = false;  // sends wait in `out` until the connect completes
  bool failure_told = false;  // a failed link tells its server once, not at every later send
  // A listener's pause after a failed accept, doubled while accepts keep failing.
  std::optional<asio::steady_timer> accept_pause;
  std::chrono::milliseconds accept_backoff{0};
  bool multisend = false;
  bool feedback = false;

  std::deque<std::string> out;  // bytes waiting to be written, bounded by the gateway
  std::size_t queued = 0;
  bool writing = false;
  std::array<char, kReadChunk> in{};
  bool reading = false;
  // The last record handed to the server and not yet consumed; reading waits for it.
  std::int64_t unconsumed = 0;
  // The records of a read that the folder did not take yet; reading waits until they are
  // written, retried after a pause that doubles, for a bounded time.
  std::vector<OutgoingRecord> held_back;
  std::optional<asio::steady_timer> append_pause;
  std::chrono::milliseconds append_backoff{0};
  std::chrono::steady_clock::time_point held_since{};
  bool forgotten = false;  // pending handlers of a forgotten link do nothing
};

}  // namespace qv::gateway
