/*
 * Makes one typed entry part of the running session. The kept directives and the entry's lines are
 * joined into one text, which is preprocessed, parsed in prompt mode and has its functions
 * registered; a failure in any of these returns before the loader has remembered anything. After
 * that the new names are noted, the directives are kept if the entry held nothing else, and the
 * STATICs are run last.
 */
#include "prompt_loader.hpp"

#include "qv/runtime.hpp"
#include "qv/text.hpp"
#include "statement_parser.hpp"

namespace qv::qvrun {

namespace {

// Comments and directives leave nothing in the program, so an entry made of them passes. An
// #include that brings in a FUNCTION does not, since keeping it would define that function again
// with each later entry.
bool defines_nothing(const script::ScriptProgram& program) {
  return program.functions.empty() && program.statics.empty() && (!program.entry || program.entry->body.empty());
}

}  // namespace

PromptLoader::PromptLoader(Runtime& rt, std::ostream& out, script::IncludeSearch search)
    : rt_(rt), out_(out), search_(std::move(search)) {}

void PromptLoader::adopt(const script::ScriptProgram& program) {
  for (const auto& fn : program.functions) script_functions_.insert(fn->name);
}

script::LoadResult PromptLoader::load(const std::vector<std::string>& lines, int first_line) {
  // The kept directives come first; `input_line` maps each line of the text back to the input.
  std::string text;
  std::vector<int> input_line;
  for (const KeptLine& kept : directives_) {
    text += kept.text + '\n';
    input_line.push_back(kept.line);
  }
  for (std::size_t i = 0; i < lines.size(); ++i) {
    text += lines[i] + '\n';
    input_line.push_back(first_line + static_cast<int>(i));
  }
  const auto to_input = [&](int number) {
    return number >= 1 && static_cast<std::size_t>(number) <= input_line.size() ? input_line[number - 1] : number;
  };
  const auto failed = [](script::LoadError error) { return script::LoadResult{nullptr, std::move(error)}; };

  auto program = std::make_shared<script::ScriptProgram>();
  program->out = &out_;
  script::LoadError error;
  script::Source source;
  if (!script::preprocess(text, kPromptSourceName, search_, source, error)) {
    // The parser's errors come with the lines' numbers, already the input's; these do not.
    if (error.file == kPromptSourceName) error.line = to_input(error.line);
    return failed(error);
  }
  // The lines view the file names; a swap keeps every element where it is.
  program->files.swap(source.files);
  const std::string_view prompt_file = program->files.front();
  // Comparing the addresses of the names tells the prompt's own lines from included ones, whose
  // numbers already count within their file.
  for (script::SourceLine& line : source.lines)
    if (line.file.data() == prompt_file.data()) line.number = to_input(line.number);
  if (!script::parse_prompt_statements(rt_.variables(), source.lines, *program, error)) return failed(error);
  const auto replaceable = [this](const std::string& name) { return script_functions_.contains(name); };
  if (!script::register_functions(rt_, program, replaceable, error)) return failed(error);
  adopt(*program);

  if (defines_nothing(*program))
    for (std::size_t i = 0; i < lines.size(); ++i)
      if (trim(lines[i]).starts_with('#')) directives_.push_back({first_line + static_cast<int>(i), lines[i]});
  script::initialize_statics(rt_, *program);
  return {program, {}};
}

std::string PromptLoader::error_text(const script::LoadError& error) {
  if (error.file.empty() || error.file == kPromptSourceName) return std::to_string(error.line) + ": " + error.message;
  return script::load_error_text(error.file, error);
}

}  // namespace qv::qvrun
