#pragma once
// The figures of a storage folder that `stats` prints once and `watch` keeps on screen: the
// servers of the directory, the message rates per sender and addressee, what waits unmarked for
// whom and since when, the message table's locks, size and growth. The tables hold no times, so
// rates and ages come from looking more than once: a FolderSampler keeps what its earlier looks
// saw. It opens the tables read-only and takes no lock.
#include <chrono>
#include <cstdint>
#include <deque>
#include <map>
#include <optional>
#include <string>
#include <vector>

#include "table_lock_view.hpp"

namespace qvtables {

struct DirectoryServer {
  std::uint32_t record = 0;
  std::string name, type, eigenvalue;
  bool marked = false;
  bool running = false;  // a process of that name holds its liveness mark
};

// A sender's or an addressee's messages appended between the first look and this one.
struct Traffic {
  std::uint64_t messages = 0;
  double per_second = 0;
};

struct Backlog {
  std::uint64_t unmarked = 0;         // messages addressed to it without a deletion mark
  std::uint32_t oldest_record = 0;    // the oldest of them
  std::uint64_t records_since = 0;    // records appended after the oldest
  double oldest_age_seconds = 0;      // since a look first saw the oldest one...
  bool age_is_lower_bound = false;    // ...which was there at the first look already
};

struct MessageLine {
  std::uint32_t record = 0;
  bool marked = false;
  char kind = ' ';
  std::string from, to, text;
};

struct FolderFigures {
  std::string folder;
  double sampled_seconds = 0;  // between the first look and this one
  bool directory_readable = false;
  std::vector<DirectoryServer> servers;
  bool messages_readable = false;
  std::string problem;  // why a table could not be read
  std::uint32_t records = 0;
  std::uint64_t unmarked = 0;
  std::uint64_t size_bytes = 0;
  double growth_bytes_per_hour = 0;
  double records_per_second = 0;
  std::map<std::string, Traffic> senders;
  std::map<std::string, Traffic> addressees;
  std::map<std::string, Backlog> backlogs;
  std::optional<TableLockView> locks;
  std::vector<MessageLine> last_messages;  // the newest, oldest first
};

class FolderSampler {
 public:
  FolderSampler(std::string folder, std::size_t last_messages)
      : folder_(std::move(folder)), last_messages_(last_messages) {}
  FolderFigures look();

 private:
  struct Seen {
    std::chrono::steady_clock::time_point at;
    std::uint32_t records;  // the message table's count at that look
  };
  // When a look first saw the record; nothing when the first look saw it already.
  std::optional<std::chrono::steady_clock::time_point> first_seen(std::uint32_t record) const;

  std::string folder_;
  std::size_t last_messages_;
  std::deque<Seen> seen_;
  std::optional<std::uint64_t> first_size_;
  std::uint32_t first_records_ = 0;
  std::map<std::string, std::uint64_t> sent_since_first_, received_since_first_;
  std::uint32_t counted_to_ = 0;  // records counted into the traffic so far
};

}  // namespace qvtables
