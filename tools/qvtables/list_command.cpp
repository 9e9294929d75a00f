// list: prints a table's records with their numbers and deletion marks, streaming: a block of
// records at a time, so memory stays the same for any table size.
#include <algorithm>
#include <cstdio>
#include <vector>

#include "commands.hpp"
#include "message_fields.hpp"
#include "table_reader.hpp"
#include "tool_status.hpp"

namespace qvtables {

namespace {

constexpr unsigned char kFirstPrintable = 0x20;
constexpr unsigned char kDelete = 0x7F;
constexpr std::size_t kOutputFlushBytes = 256 * 1024;

// Control bytes and DEL as \xHH, so a field can neither drive the terminal nor forge a listing line.
void append_escaped(std::string& out, std::string_view s) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  for (const char c : s) {
    // As a signed char a byte past 0x7F would be negative and compare below 0x20; unsigned, it
    // passes through unescaped.
    const auto b = static_cast<unsigned char>(c);
    if (b < kFirstPrintable || b == kDelete) {
      out += "\\x";
      // High half first: byte 0x1B prints as \x1B.
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    } else {
      out += c;
    }
  }
}

// Drops only the padding on the right; leading spaces stay visible, and a field of nothing but
// spaces becomes empty.
std::string_view trimmed_right(std::string_view s) {
  const std::size_t end = s.find_last_not_of(' ');
  return end == std::string_view::npos ? std::string_view() : s.substr(0, end + 1);
}

class Lines {
 public:
  ~Lines() { flush(); }
  Lines() = default;
  Lines(const Lines&) = delete;
  Lines& operator=(const Lines&) = delete;
  std::string& text() { return text_; }
  // The size is checked only at the end of a line, so output leaves in whole lines and the buffer
  // may pass the limit by one line's length.
  void line_done() {
    text_ += '\n';
    if (text_.size() >= kOutputFlushBytes) flush();
  }
  void flush() {
    std::fwrite(text_.data(), 1, text_.size(), stdout);
    text_.clear();
  }

 private:
  std::string text_;
};

// Appends straight to the shared buffer, so line_done must close the record before anything else
// is written.
void print_record(Lines& out, const qv::dbf::Header& h, std::uint32_t number, std::span<const char> record) {
  std::string& line = out.text();
  line += std::to_string(number);
  line += ' ';
  line += qv::dbf::is_deleted(record) ? qv::dbf::kDeletedMark : qv::dbf::kLiveMark;
  for (const qv::dbf::Field& f : h.fields) {
    line += " |";
    append_escaped(line, trimmed_right(qv::dbf::field_text(f, record)));
  }
  out.line_done();
}

}  // namespace

int list_table(const std::string& path, const ListFilter& filter) {
  std::string problem;
  std::optional<TableReader> table = TableReader::open(path, problem);
  if (!table) return failure(problem);
  const qv::dbf::Header& h = table->header();
  std::optional<MessageFields> message;
  std::string name_key;
  if (filter.addressee) {
    message = MessageFields::of(h);
    if (!message) return failure(path + " is no message table: --to needs its OP_CODE, QV_R1, QV_R2 and QV_R4");
    // addressed_to upper-cases only the record's side, so the key has to be trimmed and
    // upper-cased here.
    name_key = upper_name(trimmed(*filter.addressee));
  }
  // Without --to, message stays empty and the addressee is not checked; with both filters a record
  // must pass both.
  const auto passes = [&](std::span<const char> record) {
    if (filter.pending_only && qv::dbf::is_deleted(record)) return false;
    return !message || message->addressed_to(record, name_key);
  };

  Lines out;
  std::string& heading = out.text();
  heading += "# record mark";
  for (const qv::dbf::Field& f : h.fields)
    heading += " " + f.name + "(" + f.type + std::to_string(f.width) + ")";
  out.line_done();

  bool whole = true;
  if (!filter.last) {
    whole = table->for_each([&](std::uint32_t n, std::span<const char> record) {
      if (passes(record)) print_record(out, h, n, record);
    });
  } else if (*filter.last > 0) {
    // The last N that pass: found from the end backwards, a block at a time; only their numbers
    // are kept.
    std::vector<std::uint32_t> found;
    constexpr std::uint32_t kBackStep = 1024;
    // With 3000 records the blocks are 1977 to 3000, 953 to 1976 and 1 to 952; the walk stops
    // early once enough are found or a read fails.
    for (std::uint32_t to = table->record_count(); to > 0 && found.size() < *filter.last && whole;) {
      const std::uint32_t from = to > kBackStep ? to - kBackStep + 1 : 1;
      std::vector<std::uint32_t> in_block;
      whole = table->for_each(from, to, [&](std::uint32_t n, std::span<const char> record) {
        if (passes(record)) in_block.push_back(n);
      });
      // A block is gathered in rising order but taken from its end, so when more pass than are
      // still wanted, the newest win.
      for (auto n = in_block.rbegin(); n != in_block.rend() && found.size() < *filter.last; ++n) found.push_back(*n);
      to = from - 1;
    }
    // The numbers were found newest first; turned round, they print in table order.
    std::reverse(found.begin(), found.end());
    for (const std::uint32_t n : found)
      whole = whole && table->for_each(n, n, [&](std::uint32_t m, std::span<const char> r) { print_record(out, h, m, r); });
  }
  // Sends out the lines already gathered before a failure is reported, so the records that were
  // read are still listed.
  out.flush();
  if (!whole) return failure(path + " ended before its counted records: it was cut while being read");
  return kDone;
}

}  // namespace qvtables
