// stats: the folder's figures once, after looking twice an interval apart (the rates need two
// looks), as text or, with --json, as one JSON object for monitoring systems.
#include <chrono>
#include <cstdio>
#include <iostream>
#include <sstream>
#include <thread>

#include "commands.hpp"
#include "folder_figures.hpp"
#include "json_text.hpp"
#include "tool_status.hpp"

namespace qvtables {

namespace {

// Three decimals in fixed notation, without an exponent: 2.5 becomes 2.500 and 0.0004 becomes
// 0.000. Both the JSON and the text output format their fractions here.
std::string number(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.3f", v);
  return text;
}

// Builds the object by hand, so the order of the writes is the order of the keys. Text from the
// tables goes through json_string, which also supplies the quotes; counts go out as plain
// integers.
std::string json_of(const FolderFigures& f) {
  std::ostringstream o;
  o << "{\"folder\":" << json_string(f.folder) << ",\"sampled_seconds\":" << number(f.sampled_seconds);
  o << ",\"servers\":[";
  for (std::size_t i = 0; i < f.servers.size(); ++i) {
    const DirectoryServer& s = f.servers[i];
    // The comma goes before each element but the first, so no servers give [] and two give
    // {...},{...}.
    o << (i ? "," : "") << "{\"record\":" << s.record << ",\"name\":" << json_string(s.name)
      << ",\"type\":" << json_string(s.type) << ",\"eigenvalue\":" << json_string(s.eigenvalue)
      << ",\"marked\":" << (s.marked ? "true" : "false") << ",\"running\":" << (s.running ? "true" : "false") << "}";
  }
  o << "],\"messages\":{\"records\":" << f.records << ",\"unmarked\":" << f.unmarked << ",\"size_bytes\":" << f.size_bytes
    << ",\"growth_bytes_per_hour\":" << number(f.growth_bytes_per_hour)
    << ",\"records_per_second\":" << number(f.records_per_second) << "}";
  // Writes a comma before its key, so it can only follow an earlier member of the object. The map
  // yields its names sorted and without duplicates, so the keys inside are unique and their order
  // is stable.
  const auto traffic = [&o](const char* key, const std::map<std::string, Traffic>& all) {
    o << ",\"" << key << "\":{";
    bool first = true;
    for (const auto& [name, t] : all) {
      o << (first ? "" : ",") << json_string(name) << ":{\"messages\":" << t.messages
        << ",\"per_second\":" << number(t.per_second) << "}";
      first = false;
    }
    o << "}";
  };
  traffic("senders", f.senders);
  traffic("addressees", f.addressees);
  o << ",\"waiting\":{";
  bool first = true;
  for (const auto& [name, b] : f.backlogs) {
    o << (first ? "" : ",") << json_string(name) << ":{\"unmarked\":" << b.unmarked
      << ",\"oldest_record\":" << b.oldest_record << ",\"records_since_oldest\":" << b.records_since
      << ",\"oldest_age_seconds\":" << number(b.oldest_age_seconds)
      << ",\"age_is_lower_bound\":" << (b.age_is_lower_bound ? "true" : "false") << "}";
    first = false;
  }
  o << "},\"locks\":";
  // The key is written even without a lock view: null means the locks are unknown, while
  // "open":false means a look found no process holding the open byte.
  if (!f.locks) {
    o << "null";
  } else {
    const TableLockView& l = *f.locks;
    o << "{\"open\":" << (l.open ? "true" : "false") << ",\"held_exclusively\":" << (l.held_exclusively ? "true" : "false")
      << ",\"file_lock\":" << (l.file_locked ? "true" : "false") << ",\"appending\":" << (l.appending ? "true" : "false")
      << ",\"record_locks\":[";
    // A look lists at most 16 record locks, and none while the file lock is held, so an empty list
    // beside "file_lock":true says nothing about single records.
    for (std::size_t i = 0; i < l.locked_records.size(); ++i) o << (i ? "," : "") << l.locked_records[i];
    o << "],\"waiters\":" << l.waiters << ",\"longest_wait_ms\":";
    // Tests whether a value is present, not its size: a waiter in the first age class prints 0, no
    // waiter prints null.
    if (l.longest_wait_ms) {
      o << *l.longest_wait_ms;
    } else {
      o << "null";
    }
    o << "}";
  }
  o << "}\n";
  return o.str();
}

std::string text_of(const FolderFigures& f) {
  std::ostringstream o;
  o << "folder " << f.folder << " (rates over " << number(f.sampled_seconds) << " s)\n";
  o << "servers:";
  // A marked server gets *, a running one +, so a server A that is both reads A*+.
  for (const DirectoryServer& s : f.servers) o << " " << s.name << (s.marked ? "*" : "") << (s.running ? "+" : "");
  o << "\nmessages: " << f.records << " records, " << f.unmarked << " unmarked, " << f.size_bytes << " bytes, "
    << number(f.growth_bytes_per_hour) << " bytes/hour, " << number(f.records_per_second) << " records/s\n";
  for (const auto& [name, t] : f.senders) o << "from " << name << ": " << number(t.per_second) << "/s\n";
  for (const auto& [name, t] : f.addressees) o << "to " << name << ": " << number(t.per_second) << "/s\n";
  for (const auto& [name, b] : f.backlogs)
    o << "waiting for " << name << ": " << b.unmarked << ", oldest record " << b.oldest_record << " ("
      << b.records_since << " records since, " << (b.age_is_lower_bound ? "over " : "") << number(b.oldest_age_seconds)
      << " s)\n";
  // Without a lock view the line is left out. Exclusive holding and the longest wait appear in the
  // JSON only.
  if (f.locks)
    o << "locks: " << (f.locks->open ? "open" : "not open") << (f.locks->file_locked ? ", file lock held" : "")
      << (f.locks->appending ? ", appending" : "") << ", " << f.locks->locked_records.size() << " record locks, "
      << f.locks->waiters << " waiting\n";
  return o.str();
}

}  // namespace

// One sampler makes both looks, since the rates come from comparing them. Its 0 asks for no last
// messages, which neither output prints.
int print_stats(const std::string& dir, bool json, std::chrono::milliseconds interval) {
  FolderSampler sampler(dir, 0);
  const FolderFigures first = sampler.look();
  // Checked before the sleep, so an unreadable table fails at once instead of after the interval.
  if (!first.messages_readable) return failure(first.problem);
  std::this_thread::sleep_for(interval);
  const FolderFigures figures = sampler.look();
  // The table may have become unreadable during the sleep; nothing has gone to standard output
  // yet, so a failing run leaves no partial JSON.
  if (!figures.messages_readable) return failure(figures.problem);
  std::cout << (json ? json_of(figures) : text_of(figures));
  return kDone;
}

}  // namespace qvtables
