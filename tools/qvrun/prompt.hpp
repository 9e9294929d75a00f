#pragma once
// qvrun's prompt: reads statements and expressions and runs each entry (see entry_collector.hpp)
// as soon as it is complete, in the one runtime, so servers, resistances, functions and
// variables made on one line are there on the next. An expression that assigns nothing shows its
// value as "?" shows it. An error shows its message on standard error and the prompt goes on.

#include <iosfwd>

#include "line_reader.hpp"
#include "prompt_loader.hpp"

namespace qv {
class Runtime;
}

namespace qv::qvrun {

// Reads until QUIT, on a line of its own, or the end of the input; the exit status (0).
// `interactive`: a person types (a banner, and prompts for the reader to show).
int run_prompt(Runtime& rt, LineReader& reader, PromptLoader& loader, bool interactive);

}  // namespace qv::qvrun
