// A second process for the table layer tests: runs one table command per input line and prints
// one answer line. Errors the handler would recover from answer "refused"; others "error G O F".
#include <iostream>
#include <sstream>
#include <string>

#include "qv/console.hpp"
#include "qv/error_handler.hpp"
#include "qv/network_error.hpp"
#include "qv/runtime.hpp"
#include "qv/table_layer.hpp"

namespace {

// Standard output belongs to the answers, one line per command, so console text must not get into
// it: an extra line would be taken for the next answer. wait_key() returns at once, since nobody
// is there to press a key.
class QuietConsole final : public qv::Console {
 public:
  void set_colour(std::string_view) override {}
  void clear() override {}
  void write(std::string_view) override {}
  void wait_key() override {}
};

const char* yes_no(bool b) { return b ? "true" : "false"; }

}  // namespace

int main() {
  QuietConsole console;
  qv::Runtime rt(console);
  // A recoverable error gets the default handling and the layer call returns false. Any other
  // error is thrown out of the layer call and caught in the loop below, so that the helper goes on
  // to the next command.
  rt.set_error_hook([](qv::Runtime& r, const qv::ErrorRecord& e) -> qv::Value {
    if (e.can_default) return qv::default_error(r, e);
    throw qv::ErrorUnwind(e);
  });
  // One layer serves the whole run, so the work area, current record and locks last from one
  // command to the next: "goto 2" followed by "rlock" locks record 2.
  qv::TableLayer& t = rt.service<qv::TableLayer>();
  std::string line;
  // Runs until the input ends, which is how Peer::finish() stops the helper; it then exits with
  // status 0.
  while (std::getline(std::cin, line)) {
    std::istringstream in(line);
    std::string command;
    in >> command;
    std::string answer;
    try {
      if (command == "open") {
        std::string path;
        in >> path;
        t.select_free_area();
        answer = t.open_shared(rt, path) ? "ok" : "refused";
      } else if (command == "select") {
        std::string alias;
        in >> alias;
        t.select_area(rt, alias);
        answer = "ok";
      } else if (command == "flock") {
        answer = yes_no(t.file_lock());
      } else if (command == "rlock") {
        answer = yes_no(t.record_lock());
      } else if (command == "unlock") {
        t.unlock();
        answer = "ok";
      } else if (command == "goto") {
        // A missing or unreadable number leaves n at 0, which is no record, so the answer is
        // "false".
        std::int64_t n = 0;
        in >> n;
        answer = yes_no(t.go_to(n));
      } else if (command == "count") {
        answer = std::to_string(t.record_count());
      } else if (command == "append") {
        answer = yes_no(t.append_blank(rt));
      } else if (command == "write") {
        std::string field;
        in >> field;
        std::string value;
        // Takes the rest of the line, so a value may hold blanks inside, but those before it are
        // skipped: a value with leading blanks cannot be written this way.
        std::getline(in >> std::ws, value);
        answer = yes_no(t.write_field(rt, field, value));
      } else if (command == "read") {
        std::string field;
        in >> field;
        // The brackets show where the padding ends, as in "[SECOND              ]" for a field 20
        // wide.
        answer = "[" + t.read_field(rt, field) + "]";
      } else if (command == "delete") {
        answer = yes_no(t.mark_deleted());
      } else if (command == "flush") {
        answer = yes_no(t.flush_all());
      } else if (command == "close") {
        t.close();
        answer = "ok";
      } else if (command == "neterr") {
        answer = yes_no(rt.service<qv::NetworkError>().flag);
      } else {
        answer = "unknown command " + command;
      }
    } catch (const qv::ErrorUnwind& e) {
      // The file name comes last, so blanks in it cannot shift the two numbers.
      answer = "error " + std::to_string(e.record.gen_code) + " " + std::to_string(e.record.os_code) + " " +
               e.record.file_name;
    }
    // Flushed with every answer, because Peer::ask() blocks until the line arrives.
    std::cout << answer << std::endl;
  }
  return 0;
}
