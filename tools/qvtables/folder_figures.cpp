/*
 * Turns repeated looks at a storage folder's two tables into figures, some read straight off the
 * tables and some worked out against earlier looks. Each look lists the directory's servers, then
 * walks the message table once to fill backlogs, traffic totals and the last messages together.
 * Rates, growth and ages follow from the counts and times the sampler keeps, so one sampler must
 * live across the looks. A look that cannot read the message table returns before it touches that
 * history.
 */
#include "folder_figures.hpp"

#include <filesystem>

#include "message_fields.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/server_liveness.hpp"
#include "table_reader.hpp"

namespace qvtables {

namespace {

constexpr double kSecondsPerHour = 3600;
// Looks kept to date records: one a second for two hours, then the oldest go.
constexpr std::size_t kMostLooksKept = 7200;

std::string field_of(const qv::dbf::Header& h, std::span<const char> record, std::string_view name) {
  const qv::dbf::Field* f = qv::dbf::find_field(h, name);
  return f ? std::string(trimmed(qv::dbf::field_text(*f, record))) : std::string();
}

// A directory that cannot be opened only adds to the problem text, so the look goes on to the
// message table.
void read_directory(const std::string& path, FolderFigures& figures) {
  std::string problem;
  std::optional<TableReader> table = TableReader::open(path, problem);
  if (!table) {
    figures.problem += problem + "; ";
    return;
  }
  qv::LivenessProbe liveness(path);
  figures.directory_readable = table->for_each([&](std::uint32_t n, std::span<const char> record) {
    const std::string name = field_of(table->header(), record, "QV_F1");
    figures.servers.push_back({n, name, field_of(table->header(), record, "QV_F2"), field_of(table->header(), record, "QV_F3"),
                               qv::dbf::is_deleted(record), liveness.alive(name)});
  });
}

}  // namespace

// The first look whose count reaches the record is the one that saw it: with looks at 100, 100 and
// 104 records, record 102 gets the third look's time and record 100 gets nothing.
std::optional<std::chrono::steady_clock::time_point> FolderSampler::first_seen(std::uint32_t record) const {
  if (seen_.empty() || record <= first_records_) return std::nullopt;
  for (const Seen& s : seen_)
    if (s.records >= record) return s.at;
  return seen_.back().at;
}

FolderFigures FolderSampler::look() {
  namespace et = qv::exchange_tables;
  const auto now = std::chrono::steady_clock::now();
  FolderFigures figures;
  figures.folder = folder_;
  const std::filesystem::path folder(folder_);
  read_directory((folder / et::kDirectoryFile).string(), figures);

  const std::string messages_path = (folder / et::kMessageFile).string();
  figures.locks = look_at_locks(messages_path);
  std::string problem;
  std::optional<TableReader> table = TableReader::open(messages_path, problem);
  const std::optional<MessageFields> fields = table ? MessageFields::of(table->header()) : std::nullopt;
  if (!table || !fields) {
    figures.problem += table ? messages_path + " is no message table" : problem;
    return figures;
  }
  const std::uint32_t records = table->record_count();
  figures.records = records;
  figures.size_bytes = table->file_size();
  // The first look that reads the table sets the baseline; records already there never count as
  // traffic.
  if (seen_.empty()) {
    first_size_ = figures.size_bytes;
    first_records_ = records;
    counted_to_ = records;
  }
  // A table made anew (fewer records than before) starts the counts again.
  if (records < counted_to_) counted_to_ = 0;
  seen_.push_back({now, records});
  if (seen_.size() > kMostLooksKept) seen_.pop_front();

  const std::uint32_t first_new = counted_to_ + 1;
  // With 104 records and 5 to show this gives 100, so 100 to 104 are shown; a shorter table is
  // shown from record 1.
  const std::uint32_t first_shown = records > last_messages_ ? records - static_cast<std::uint32_t>(last_messages_) + 1 : 1;
  figures.messages_readable = table->for_each([&](std::uint32_t n, std::span<const char> record) {
    const std::string to = upper_name(fields->addressee(record));
    if (!qv::dbf::is_deleted(record)) {
      ++figures.unmarked;
      Backlog& b = figures.backlogs[to];
      // Records come in rising order, so the first unmarked one met for an addressee is its
      // oldest.
      if (b.unmarked++ == 0) b.oldest_record = n;
    }
    // Marked records count as traffic too, unlike in the backlogs above.
    if (n >= first_new) {
      ++sent_since_first_[std::string(fields->sender(record))];
      ++received_since_first_[to];
    }
    if (n >= first_shown) {
      const qv::dbf::Field* data = table->field("QV_R3");
      figures.last_messages.push_back({n, qv::dbf::is_deleted(record), fields->kind(record),
                                       std::string(fields->sender(record)), std::string(fields->addressee(record)),
                                       data ? std::string(trimmed(qv::dbf::field_text(*data, record))) : std::string()});
    }
  });
  if (!figures.messages_readable) figures.problem += messages_path + " was cut while being read";
  counted_to_ = std::max(counted_to_, records);

  figures.sampled_seconds = std::chrono::duration<double>(now - seen_.front().at).count();
  const double span = figures.sampled_seconds;
  // The first look has no span, so its rates are 0 rather than a division by zero.
  const auto rate = [span](std::uint64_t n) { return span > 0 ? static_cast<double>(n) / span : 0.0; };
  for (const auto& [name, n] : sent_since_first_) figures.senders[name] = {n, rate(n)};
  for (const auto& [name, n] : received_since_first_) figures.addressees[name] = {n, rate(n)};
  figures.records_per_second = rate(records >= first_records_ ? records - first_records_ : records);
  // The sizes are unsigned, so a table smaller than at the first look must not reach the
  // subtraction; growth then stays 0.
  if (span > 0 && first_size_ && figures.size_bytes >= *first_size_)
    figures.growth_bytes_per_hour = static_cast<double>(figures.size_bytes - *first_size_) / span * kSecondsPerHour;
  for (auto& [name, b] : figures.backlogs) {
    b.records_since = records - b.oldest_record;
    const auto at = first_seen(b.oldest_record);
    b.age_is_lower_bound = !at;
    b.oldest_age_seconds = std::chrono::duration<double>(now - (at ? *at : seen_.front().at)).count();
  }
  return figures;
}

}  // namespace qvtables
