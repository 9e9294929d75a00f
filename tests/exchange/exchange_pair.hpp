#pragma once
// What the tests of a writer and a reader of one folder share: the processes (acked_writer.prg,
// arrivals.prg), the blocks the writer sends and what both print.
#include <chrono>
#include <cstddef>
#include <string>
#include <vector>

#include "process.hpp"
#include "temp_dir.hpp"
#include "watched_process.hpp"

namespace qv::exchange_pair {

inline constexpr auto kPatience = std::chrono::seconds(60);
inline constexpr const char* kReader = "Reader";
// A block is its writer's name, "-", its number, ":" and the number's digits up to this length.
inline constexpr std::size_t kBlockLength = 200;

inline std::vector<std::string> lines_of(const std::string& text) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t end = text.find('\n'); end != std::string::npos; end = text.find('\n', from)) {
    lines.push_back(text.substr(from, end - from));
    from = end + 1;
  }
  return lines;  // a last line without its newline was cut by a kill: not counted
}

// The block the writer NAME sends as its number N.
inline std::string block(const std::string& name, int n) {
  const std::string digits = std::to_string(n);
  std::string b = name + "-" + digits + ":";
  const std::size_t copies = (kBlockLength - b.size()) / digits.size();
  for (std::size_t i = 0; i < copies; ++i) b += digits;
  return b;
}

// The numbers a writer printed "ack" for, in order.
inline std::vector<int> acknowledged(const test::WatchedProcess& p) {
  std::vector<int> acks;
  for (const std::string& line : lines_of(p.output()))
    if (line.rfind("ack ", 0) == 0) acks.push_back(std::stoi(line.substr(4)));
  return acks;
}

// The blocks a reader printed as received.
inline std::vector<std::string> received(const test::WatchedProcess& p) {
  std::vector<std::string> blocks;
  for (const std::string& line : lines_of(p.output()))
    if (line.rfind("got ", 0) == 0) blocks.push_back(line.substr(4));
  return blocks;
}

// A qvrun process whose output goes to files in `folder`.
class Process : public test::WatchedProcess {
 public:
  Process(const std::string& qvrun, const test::TempDir& folder, const std::string& tag, std::vector<std::string> args)
      : WatchedProcess(test::spawn_captured(qvrun, std::move(args), folder.file(tag + ".out"), folder.file(tag + ".err")),
                       {kPatience, std::chrono::milliseconds(2)}) {}
};

}  // namespace qv::exchange_pair
