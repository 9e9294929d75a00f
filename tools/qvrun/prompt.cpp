#include "prompt.hpp"

#include <iostream>
#include <new>

#include "entry_collector.hpp"
#include "qv/program_version.hpp"
#include "qv/runtime.hpp"
#include "qv/sequence.hpp"
#include "qv/text.hpp"
#include "script_executor.hpp"
#include "traceback_kit.hpp"

namespace qv::qvrun {

namespace {

constexpr const char* kFirstPrompt = "qv> ";
constexpr const char* kContinuationPrompt = "... ";
constexpr std::string_view kQuit = "QUIT";

void show_banner() {
  std::cout << "qvrun " << kProgramVersion
            << ": type statements, or expressions to see their values.\n"
               "A FUNCTION or PROCEDURE ends at an empty line; IF, FOR, DO WHILE, DO CASE, SWITCH and\n"
               "BEGIN SEQUENCE end at their ENDIF, NEXT, ENDDO, ... Variables assigned here and #defines\n"
               "stay until qvrun ends; LOCAL, STATIC and PRIVATE belong in functions. QUIT or Ctrl-D leaves.\n"
            << std::flush;
}

void report(std::string_view message) {
  std::cout.flush();
  std::cerr << message << '\n' << std::flush;
}

bool is_quit(const std::vector<std::string>& lines) {
  return lines.size() == 1 && equals_ignoring_case(trim(lines.front()), kQuit);
}

// Loads and runs one entry. While it runs, a recovering sequence stands around it: Runtime::fail
// hands the error here instead of to the handler, which would end the process.
void run_entry(Runtime& rt, PromptLoader& loader, const std::vector<std::string>& lines, int first_line) {
  try {
    SequenceGuard recovering(rt.sequences(), true);
    const script::LoadResult loaded = loader.load(lines, first_line);
    if (!loaded.program) return report(PromptLoader::error_text(loaded.error));
    if (loaded.program->entry) script::call_script_function(rt, *loaded.program, *loaded.program->entry, {});
  } catch (const RecoveredError& e) {
    std::string text = error_message(e.record);
    text += '\n';
    text += traceback_text(e.trace, kPromptSourceName);
    text.pop_back();
    report(text);
  } catch (const ErrorUnwind& e) {
    report(error_message(e.record));
  } catch (const SequenceBreak&) {
    // The prompt's own sequence is no BEGIN SEQUENCE of the user's.
    report("BREAK outside BEGIN SEQUENCE");
  } catch (const std::bad_alloc&) {
    // Loading a huge entry; a function's own run reports "Memory low" as an error.
    report("out of memory");
  }
}

}  // namespace

int run_prompt(Runtime& rt, LineReader& reader, PromptLoader& loader, bool interactive) {
  if (interactive) show_banner();
  EntryCollector entry;
  int next_line = 1;
  for (;;) {
    const std::optional<std::string> line = reader.read(entry.empty() ? kFirstPrompt : kContinuationPrompt);
    if (!line) break;
    if (!entry.add(*line)) continue;
    const int first_line = next_line;
    next_line += static_cast<int>(entry.lines().size());
    if (is_quit(entry.lines())) return 0;
    if (!entry.blank()) run_entry(rt, loader, entry.lines(), first_line);
    entry.clear();
  }
  // The input ended inside an entry: what it holds runs, or its error shows.
  if (!entry.blank()) run_entry(rt, loader, entry.lines(), next_line);
  // The shell's prompt starts on a line of its own after Ctrl-D.
  if (interactive) std::cout << '\n' << std::flush;
  return 0;
}

}  // namespace qv::qvrun
