/*
 * Reads kind, sender and addressee out of a message record through field positions looked up once
 * per table, and holds the trimming and upper-casing that name comparisons share.
 */
#include "message_fields.hpp"

namespace qvtables {

std::string_view trimmed(std::string_view s) {
  const std::size_t first = s.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return {};
  // A character that is no space was found above, so this search succeeds and the length is at
  // least 1.
  const std::size_t last = s.find_last_not_of(' ');
  return s.substr(first, last - first + 1);
}

std::string upper_name(std::string_view s) {
  std::string out(s);
  for (char& c : out)
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  return out;
}

// The result keeps pointers to the header's fields, so the header must outlive it.
std::optional<MessageFields> MessageFields::of(const qv::dbf::Header& h) {
  MessageFields m;
  m.op_code_ = qv::dbf::find_field(h, "OP_CODE");
  m.r1_ = qv::dbf::find_field(h, "QV_R1");
  m.r2_ = qv::dbf::find_field(h, "QV_R2");
  m.r4_ = qv::dbf::find_field(h, "QV_R4");
  if (!m.op_code_ || !m.r1_ || !m.r2_ || !m.r4_) return std::nullopt;
  return m;
}

char MessageFields::kind(std::span<const char> record) const {
  const std::string_view op = qv::dbf::field_text(*op_code_, record);
  return op.empty() ? ' ' : op.front();
}

std::string_view MessageFields::sender(std::span<const char> record) const {
  return trimmed(qv::dbf::field_text(*r1_, record));
}

std::string_view MessageFields::addressee(std::span<const char> record) const {
  return trimmed(qv::dbf::field_text(kind(record) == kConnectKind ? *r4_ : *r2_, record));
}

// Compares in place without building a string: key AB matches abc but not a, and an empty key
// matches every record.
bool MessageFields::addressed_to(std::span<const char> record, std::string_view name_key) const {
  const std::string_view to = addressee(record);
  if (to.size() < name_key.size()) return false;
  for (std::size_t i = 0; i < name_key.size(); ++i) {
    char c = to[i];
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    if (c != name_key[i]) return false;
  }
  return true;
}

}  // namespace qvtables
