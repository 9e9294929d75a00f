// watch: a live view of a folder in the terminal (ncurses), redrawn whenever the message table
// changes: the figures `stats` prints and the last messages, scrolling. It reads the tables
// without a lock and looks at most once a second (kLookInterval), so it never slows the exchange.
// Keys: q quits.
#include <curses.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <string>
#include <thread>

#include "commands.hpp"
#include "folder_figures.hpp"
#include "qv/exchange_table_fields.hpp"
#include "qv/table_watch.hpp"
#include "tool_status.hpp"

namespace qvtables {

namespace {

constexpr auto kLookInterval = std::chrono::milliseconds(1000);  // a look a second at most
constexpr auto kQuietRedraw = std::chrono::seconds(1);          // ages move on without traffic
constexpr int kQuitKey = 'q';
constexpr int kFixedRows = 8;  // the rows above the list of addressees
constexpr std::size_t kMostMessagesShown = 200;

std::string fixed(double v) {
  char text[32];
  std::snprintf(text, sizeof text, "%.1f", v);
  return text;
}

// The screen's rows, each cut to the width. Labels and numbers are joined by "=", so each figure
// reads as one word.
class Screen {
 public:
  explicit Screen(int width) : width_(width) {}
  void row(const std::string& text) {
    if (y_ >= LINES) return;
    mvaddnstr(y_++, 0, text.c_str(), width_);
    clrtoeol();
  }
  int rows_left() const { return LINES - y_; }

 private:
  int width_;
  int y_ = 0;
};

void draw(const FolderFigures& f) {
  erase();
  Screen s(COLS);
  s.row("qvtables watch " + f.folder + "   (q quits)");
  std::string servers = "servers:";
  for (const DirectoryServer& d : f.servers) servers += " " + d.name + (d.marked ? "*" : "") + (d.running ? "+" : "");
  s.row(servers);
  s.row("records=" + std::to_string(f.records) + " unmarked=" + std::to_string(f.unmarked) +
        " bytes=" + std::to_string(f.size_bytes) + " growth/h=" + fixed(f.growth_bytes_per_hour) +
        " records/s=" + fixed(f.records_per_second));
  if (f.locks) {
    std::string locks = std::string("locks: ") + (f.locks->open ? "open" : "closed");
    if (f.locks->held_exclusively) locks += " exclusive";
    if (f.locks->file_locked) locks += " file-lock";
    if (f.locks->appending) locks += " appending";
    locks += " record-locks=" + std::to_string(f.locks->locked_records.size());
    locks += " waiters=" + std::to_string(f.locks->waiters);
    if (f.locks->longest_wait_ms) locks += " longest-wait-ms=" + std::to_string(*f.locks->longest_wait_ms);
    s.row(locks);
  } else {
    s.row("locks: unknown");
  }
  if (!f.problem.empty()) s.row("problem: " + f.problem);
  std::string senders = "from:";
  for (const auto& [name, t] : f.senders) senders += " " + name + "=" + fixed(t.per_second) + "/s";
  s.row(senders);
  s.row("to (messages/s, unmarked, oldest record, age s):");
  for (const auto& [name, t] : f.addressees) {
    const auto b = f.backlogs.find(name);
    std::string line = "  " + name + " " + fixed(t.per_second) + "/s";
    if (b != f.backlogs.end())
      line += " waiting=" + std::to_string(b->second.unmarked) + " oldest=" + std::to_string(b->second.oldest_record) +
              " age=" + (b->second.age_is_lower_bound ? ">" : "") + fixed(b->second.oldest_age_seconds);
    s.row(line);
  }
  for (const auto& [name, b] : f.backlogs)
    if (!f.addressees.contains(name))
      s.row("  " + name + " waiting=" + std::to_string(b.unmarked) + " oldest=" + std::to_string(b.oldest_record) +
            " age=" + (b.age_is_lower_bound ? ">" : "") + fixed(b.oldest_age_seconds));
  s.row("last messages (record mark kind from to data):");
  const std::size_t room = s.rows_left() > 0 ? static_cast<std::size_t>(s.rows_left()) : 0;
  const std::size_t first = f.last_messages.size() > room ? f.last_messages.size() - room : 0;
  for (std::size_t i = first; i < f.last_messages.size(); ++i) {
    const MessageLine& m = f.last_messages[i];
    std::string line = std::to_string(m.record) + (m.marked ? " * " : "   ") + m.kind + " " + m.from + " " + m.to + " " + m.text;
    for (char& c : line)
      if (static_cast<unsigned char>(c) < ' ') c = '?';  // a field never drives the terminal
    s.row(line);
  }
  // Drawn whole each time, not as changes to the last screen: a screen reader or a capture of the
  // terminal then sees every figure as written.
  clearok(stdscr, TRUE);
  refresh();
}

// ncurses set up for the life of the view, and put back however it ends.
class CursesSession {
 public:
  CursesSession() {
    initscr();
    cbreak();
    noecho();
    nodelay(stdscr, TRUE);
    curs_set(0);
  }
  ~CursesSession() { endwin(); }
  CursesSession(const CursesSession&) = delete;
  CursesSession& operator=(const CursesSession&) = delete;
};

}  // namespace

int watch_folder(const std::string& dir) {
  const std::string messages = (std::filesystem::path(dir) / qv::exchange_tables::kMessageFile).string();
  if (std::error_code ec; !std::filesystem::is_regular_file(messages, ec)) return failure("no message table at " + messages);
  qv::TableWatch watch(messages);
  FolderSampler sampler(dir, kMostMessagesShown);
  CursesSession session;
  const auto quit_pressed = [] {
    for (int key = getch(); key != ERR; key = getch())
      if (key == kQuitKey) return true;
    return false;
  };
  for (;;) {
    const auto looked = std::chrono::steady_clock::now();
    draw(sampler.look());
    if (quit_pressed()) return kDone;
    // The next change (or a second, so ages and rates move on), then the rest of the interval:
    // a busy table changes all the time, and each look reads it whole.
    watch.wait_for_change(std::chrono::duration_cast<std::chrono::milliseconds>(kQuietRedraw));
    if (quit_pressed()) return kDone;
    std::this_thread::sleep_until(looked + kLookInterval);
  }
}

}  // namespace qvtables
