#pragma once
// A reader whose message table was replaced under it (another file at the path: a rotation, a
// restore, an operator's copy) reads the new table from its first record, so nothing appended
// there is skipped. Each server remembers which file it reads.

#include <cstdint>

namespace qv {

class Runtime;

enum class MessageTableNow {
  Same,      // the file the server reads, or it has not read one yet
  Replaced,  // another file stands at the path
  Missing,   // no file at the path for the moment
};

// A look at the path alone (no open, no lock), for the step that would otherwise find nothing new.
MessageTableNow message_table_now(Runtime& rt, std::int64_t server);
// With the message table open and selected: when it is another file than the server read, the
// server first reads the old file to its end (this process kept it), then says so on the console
// and moves to the new table's start (its read position 0, nothing held back for the old one).
// Leaves selected the file to read; false when none is open (the new one is missing for now).
bool follow_message_table(Runtime& rt, std::int64_t server);

}  // namespace qv
