#pragma once
// How the tools read a message of the message table: its kind, sender and addressee. A connect
// request names its addressee in QV_R4; data, vetos and disconnects name it in QV_R2 (QV_R4 then
// holds the connection number). QV_R1 is the sender either way.
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "qv/dbf_format.hpp"

namespace qvtables {

inline constexpr char kConnectKind = '1';

std::string_view trimmed(std::string_view s);
// Upper-cased letters a to z, as server names are compared.
std::string upper_name(std::string_view s);

class MessageFields {
 public:
  // Nothing when the table lacks one of the fields.
  static std::optional<MessageFields> of(const qv::dbf::Header& h);

  char kind(std::span<const char> record) const;
  std::string_view sender(std::span<const char> record) const;
  std::string_view addressee(std::span<const char> record) const;
  // The addressee, trimmed and upper-cased, begins with `name_key` (itself trimmed, upper-cased).
  bool addressed_to(std::span<const char> record, std::string_view name_key) const;

 private:
  const qv::dbf::Field* op_code_ = nullptr;
  const qv::dbf::Field* r1_ = nullptr;
  const qv::dbf::Field* r2_ = nullptr;
  const qv::dbf::Field* r4_ = nullptr;
};

}  // namespace qvtables
