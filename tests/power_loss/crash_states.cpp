/*
 * Replays a journal while keeping, for each file, its contents as of the last completed sync and
 * the operations issued since. At both sides of every sync, and once at the end, it copies the
 * synced contents, applies a chosen part of the pending operations and hands the result to the
 * visitor. One random generator runs through the whole replay, so the choices depend on the seed
 * and on the order of the visits.
 */
#include "crash_states.hpp"

#include <algorithm>
#include <random>
#include <vector>

namespace qv::test {

namespace {

void apply(std::string& image, const FileOp& op) {
  if (op.kind == FileOp::Kind::Truncate) {
    image.resize(op.offset);
    return;
  }
  if (op.kind != FileOp::Kind::Write) return;
  const std::size_t end = op.offset + op.bytes.size();
  // Writes can land out of order, so one may begin past the current end; the gap is filled with
  // zeros.
  if (image.size() < end) image.resize(end, '\0');
  std::copy(op.bytes.begin(), op.bytes.end(), image.begin() + static_cast<std::ptrdiff_t>(op.offset));
}

// A write cut at the sector boundaries it crosses, each piece a write of its own.
std::vector<FileOp> sectors_of(const FileOp& op) {
  if (op.kind != FileOp::Kind::Write) return {op};
  std::vector<FileOp> pieces;
  std::uint64_t at = op.offset;
  const std::uint64_t end = op.offset + op.bytes.size();
  while (at < end) {
    // The end of the current sector or of the write, whichever comes first. A write of 600 bytes
    // at 500 becomes 500-512, 512-1024 and 1024-1100.
    const std::uint64_t next = std::min(end, (at / kSectorSize + 1) * kSectorSize);
    pieces.push_back({FileOp::Kind::Write, op.path, at, op.bytes.substr(at - op.offset, next - at)});
    at = next;
  }
  return pieces;
}

enum class Landing { None, All, SomeShuffled, SomeSectors };

Landing landing_of(int variant) {
  if (variant == 0) return Landing::None;
  if (variant == 1) return Landing::All;
  // Variants 2, 4 and so on shuffle whole operations; 3, 5 and so on shuffle sectors.
  return variant % 2 == 0 ? Landing::SomeShuffled : Landing::SomeSectors;
}

const char* name_of(Landing l) {
  switch (l) {
    case Landing::None: return "no unsynced write";
    case Landing::All: return "every unsynced write";
    case Landing::SomeShuffled: return "some unsynced writes, shuffled";
    case Landing::SomeSectors: return "some sectors of unsynced writes, shuffled";
  }
  return "";
}

}  // namespace

void for_each_crash_state(const FileJournal& journal, std::uint64_t seed, int variants,
                          const std::function<void(const CrashState&)>& visit) {
  std::map<std::string, std::string> durable = journal.start_images();
  std::map<std::string, std::vector<FileOp>> unsynced;
  std::mt19937_64 random(seed);
  const std::vector<FileOp>& ops = journal.ops();

  const auto visit_point = [&](std::size_t point) {
    for (int v = 0; v < variants; ++v) {
      const Landing landing = landing_of(v);
      std::vector<FileOp> landed;
      for (const auto& [path, writes] : unsynced)
        for (const FileOp& w : writes) {
          if (landing == Landing::None) continue;
          if (landing == Landing::SomeSectors) {
            // A cut comes back from sectors_of in one piece, so it is kept or lost as a whole.
            for (FileOp& piece : sectors_of(w))
              if (random() % 2 == 0) landed.push_back(std::move(piece));
          } else if (landing == Landing::All || random() % 2 == 0) {
            landed.push_back(w);
          }
        }
      // With everything landed the journal's order is kept, since overlapping writes must then end
      // as the program left them.
      if (landing != Landing::None && landing != Landing::All) std::shuffle(landed.begin(), landed.end(), random);
      CrashState state{point, name_of(landing), durable};
      for (const FileOp& op : landed) apply(state.files[op.path], op);
      visit(state);
    }
  };

  for (std::size_t i = 0; i < ops.size(); ++i) {
    const FileOp& op = ops[i];
    if (op.kind == FileOp::Kind::Sync) {
      visit_point(i);  // the sync had not completed
      // Applied in the order issued, and for the synced file alone: operations on other files stay
      // pending.
      for (const FileOp& w : unsynced[op.path]) apply(durable[op.path], w);
      unsynced[op.path].clear();
      visit_point(i + 1);  // it had
    } else {
      unsynced[op.path].push_back(op);
    }
  }
  // Covers operations after the last sync, which no visit in the loop has seen.
  visit_point(ops.size());
}

}  // namespace qv::test
