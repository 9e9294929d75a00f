#include "qv/display.hpp"

#include <algorithm>
#include <cstdio>
#include <stdexcept>
#include <unordered_set>
#include <vector>

#include "civil_date.hpp"
#include "limits.hpp"
#include "qv/error_record.hpp"
#include "qv/runtime.hpp"
#include "qv/text.hpp"

namespace qv {

namespace {

constexpr std::size_t kDateWidth = 10;

// Texts longer than the longest a script may hold are not built at all.
constexpr std::size_t kDisplayLimit = expr::kMaxTextLength;
// Arrays this close to the outside are looked for on the path one by one; deeper ones also sit in
// a set, so a path thousands of arrays long is checked in constant time.
constexpr std::size_t kScannedLevels = 32;

void append_scalar(std::string& out, const Value& v, bool nested) {
  switch (v.kind()) {
    case Kind::Nil: out += "NIL"; break;
    case Kind::Logical: out += v.logical() ? ".T." : ".F."; break;
    case Kind::Number: out += number_plain(v); break;
    case Kind::Text:
      if (nested) out += '"';
      out += v.text();
      if (nested) out += '"';
      break;
    case Kind::Date: out += date_text(v.date()); break;
    case Kind::Array: break;
    case Kind::Closure: out += "{|| ... }"; break;
  }
}

// Walks nested arrays with a list of open levels instead of recursion, so depth costs memory
// only. An array met again on its own path (one that holds itself) is shown as {...} there.
class DisplayWriter {
 public:
  DisplayWriter(std::string& out, std::size_t limit) : out_(out), limit_(limit) {}

  bool write(const Value& root) {
    put(root, false);
    while (!open_.empty() && !over()) {
      Level& top = open_.back();
      if (top.next > top.array->size()) {
        close_level();
        continue;
      }
      if (top.next > 1) out_ += ", ";
      const Value& item = (*top.array)[top.next++];
      put(item, true);  // may open a level: `top` is not used after this
    }
    return !over();
  }

 private:
  struct Level {
    const Array* array;
    std::size_t next;
  };

  bool over() const { return too_long_ || out_.size() > limit_; }

  void put(const Value& v, bool nested) {
    if (!v.is_array()) {
      if (v.is_text() && v.text().size() > limit_ - std::min(limit_, out_.size())) {
        too_long_ = true;  // known without copying the text
        return;
      }
      append_scalar(out_, v, nested);
      return;
    }
    const Array* a = v.array().get();
    if (on_path(a)) {
      out_ += "{...}";
      return;
    }
    out_ += '{';
    if (open_.size() >= kScannedLevels) deep_.insert(a);
    open_.push_back({a, 1});
  }

  void close_level() {
    out_ += '}';
    if (open_.size() > kScannedLevels) deep_.erase(open_.back().array);
    open_.pop_back();
  }

  bool on_path(const Array* a) const {
    const std::size_t scanned = std::min(open_.size(), kScannedLevels);
    for (std::size_t i = 0; i < scanned; ++i)
      if (open_[i].array == a) return true;
    return !deep_.empty() && deep_.contains(a);
  }

  std::string& out_;
  std::size_t limit_;
  bool too_long_ = false;
  std::vector<Level> open_;
  std::unordered_set<const Array*> deep_;
};

}  // namespace

// A date's day number counts days since 1970-01-01; day 0 itself is the empty date.
std::string date_text(Date d) {
  if (d.day == 0) return std::string(kDateWidth, ' ');
  const expr::CivilDate c = expr::civil_from_days(d.day);
  char buf[32];
  std::snprintf(buf, sizeof buf, "%04lld-%02u-%02u", static_cast<long long>(c.year), c.month, c.day);
  return buf;
}

std::optional<std::string> display_text_within(const Value& v, std::size_t limit) {
  std::string out;
  if (!DisplayWriter(out, limit).write(v)) return std::nullopt;
  return out;
}

std::string display_text(const Value& v) {
  std::optional<std::string> text = display_text_within(v, kDisplayLimit);
  if (!text) throw std::length_error("display text longer than " + std::to_string(kDisplayLimit) + " bytes");
  return std::move(*text);
}

void append_display_text(Runtime& rt, std::string& line, const Value& v) {
  const std::size_t room = kDisplayLimit - std::min(kDisplayLimit, line.size());
  std::optional<std::string> text = display_text_within(v, room);
  if (!text) rt.fail(text_too_long("display"));
  line += *text;
}

}  // namespace qv
