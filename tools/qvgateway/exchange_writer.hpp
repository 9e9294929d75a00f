#pragma once
// The gateway's side of the message table: records to the servers it serves, written as any
// partner writes them, and the deletion marks that tell it what a server has consumed.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace qv {
class Runtime;
}

namespace qv::gateway {

enum class RecordKind : char { Connect = '1', Veto = '2', Data = '3', Disconnect = '4' };

struct OutgoingRecord {
  RecordKind kind;
  std::string server;           // the addressee
  std::int64_t connection = 0;  // unused for a connect request
  std::string text;             // the data block or veto name
};

// A connection a gateway of the folder held: a live connect request addressed to it, or one it
// sent itself for a client it accepted.
struct HeldConnection {
  std::int64_t number = 0;
  std::string owner;  // the server at the other end, trimmed
  bool accepted_client = false;
};

class ExchangeWriter {
 public:
  explicit ExchangeWriter(Runtime& rt) : rt_(rt) {}

  struct Appended {
    std::int64_t last = 0;  // the number of the last record appended, 0 when none was
    std::size_t count = 0;  // how many of the records, from the first, were appended
  };
  // Appends the records in order within one opening of the table, up to the first the folder
  // refuses: what follows a refused record is not written, so a stream never has a gap. A
  // connect request's number joins the gateway's connection list.
  Appended append(const std::vector<OutgoingRecord>& records);
  // For each number, whether that record carries the deletion mark (a record not there yet: false).
  std::vector<bool> consumed(const std::vector<std::int64_t>& numbers);
  // The connections that a gateway named `gateway` holds according to the table: its live
  // (unmarked) connect requests, to it or from it.
  std::vector<HeldConnection> held_by(std::string_view gateway);
  // Marks the record deleted (its connection is over).
  void mark_consumed(std::int64_t number);
  // Whether the server directory lists `name` already.
  bool registered(std::string_view name);
  // A data record's text as its sender wrote it: only the field's padding is taken off.
  std::string data_of(std::int64_t number);

 private:
  Runtime& rt_;
};

}  // namespace qv::gateway
