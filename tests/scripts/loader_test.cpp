/*
 * Checks how script text becomes registered functions, first in the preprocessor alone and then in
 * the whole loader. The preprocessor tests turn a source into logical lines, each with the file
 * and number it came from, and compare these or the single error that replaced them. The loader
 * tests go through ScriptRuntime, which yields either a program or an error with a line and a
 * message. Both halves keep their failing inputs in tables, where the expected line matters as
 * much as the wording. Include files come from a read function set by the test, so the disk is not
 * involved.
 */
#include <gtest/gtest.h>

#include <filesystem>

#include "preprocessor.hpp"
#include "script_runtime.hpp"

namespace qv {
namespace {

using test::ScriptRuntime;

// The logical lines of a source, without includes, as "LINE: text".
std::vector<std::string> logical_lines(std::string_view source, script::IncludeSearch search = {}) {
  // A failure is returned as one "file:line: message" entry in place of the lines, so tests
  // compare good and bad sources in the same way.
  script::Source out;
  script::LoadError error;
  if (!script::preprocess(source, "main.prg", search, out, error))
    return {error.file + ":" + std::to_string(error.line) + ": " + error.message};
  std::vector<std::string> lines;
  // The file is part of each entry because lines from an include keep their own file and
  // numbering.
  for (const script::SourceLine& l : out.lines) lines.push_back(std::string(l.file) + ":" + std::to_string(l.number) + ": " + l.text);
  return lines;
}

using Lines = std::vector<std::string>;

TEST(Preprocessor, DropsCommentsAndBlankLinesAndKeepsNumbers) {
  EXPECT_EQ(logical_lines("* a comment\r\n"
                          "  FUNCTION Main  \r\n"
                          "\n"
                          "  ? \"a // b\", 'c && d /* e */' // gone\n"
                          "x := 1 && gone too\n"
                          "   // only a comment\n"
                          "\t? 2 * 3 /* a comment\n"
                          "* still one */ ? 4"),
            (Lines{"main.prg:2: FUNCTION Main", "main.prg:4: ? \"a // b\", 'c && d /* e */'", "main.prg:5: x := 1",
                   "main.prg:7: ? 2 * 3", "main.prg:8: ? 4"}));
}

TEST(Preprocessor, AByteOrderMarkAtTheStartIsSkipped) {
  // The literal is split after the mark because a hex escape takes as many hex digits as follow,
  // and the F of FUNCTION would be read as one more.
  EXPECT_EQ(logical_lines("\xEF\xBB\xBF" "FUNCTION Main\n? 1"), (Lines{"main.prg:1: FUNCTION Main", "main.prg:2: ? 1"}));
  // Only at the very start: elsewhere the bytes are the script's own.
  EXPECT_EQ(logical_lines("? 1\n\xEF\xBB\xBF? 2")[1], "main.prg:2: \xEF\xBB\xBF? 2");
}

// A continuation holds even with a comment after the semicolon. Three lines become one under
// number 1, and the next statement keeps its real number, 4.
TEST(Preprocessor, JoinsContinuedLinesUnderTheFirstLinesNumber) {
  EXPECT_EQ(logical_lines("x := 1 + ;\n   2 + ; // more\n 3\n? x"), (Lines{"main.prg:1: x := 1 +  2 +  3", "main.prg:4: ? x"}));
}

// Replacement is by text and repeats on its result: TWICE becomes LIMIT * 2 and then 10 * 2. The
// lower-case limit, the longer LIMITS and the quoted "LIMIT" do not match, and the T inside .T. is
// not taken for the name T.
TEST(Preprocessor, ReplacesDefinedNamesOutsideTextsWithTheirCase) {
  EXPECT_EQ(logical_lines("#define LIMIT 10\n#define TWICE LIMIT * 2\n? LIMIT, TWICE, \"LIMIT\", limit, LIMITS\n"
                          "#undef LIMIT\n? LIMIT\n#define T 1\n? .T., T"),
            (Lines{"main.prg:3: ? 10, 10 * 2, \"LIMIT\", limit, LIMITS", "main.prg:5: ? LIMIT", "main.prg:7: ? .T., 1"}));
  // A name is not replaced inside its own replacement.
  EXPECT_EQ(logical_lines("#define A B\n#define B A\n? A"), (Lines{"main.prg:3: ? A"}));
}

TEST(Preprocessor, KeepsTheBranchesOfIfdefThatHold) {
  EXPECT_EQ(logical_lines("#define ON\n#ifdef ON\n? 1\n#ifndef ON\n? 2\n#else\n? 3\n#endif\n#else\n? 4\n#endif\n"
                          "#ifdef OFF\n#include \"missing.ch\"\n#endif"),
            (Lines{"main.prg:3: ? 1", "main.prg:7: ? 3"}));
}

TEST(Preprocessor, IncludesFilesBesideTheScriptThenInTheFolders) {
  script::IncludeSearch search;
  search.folders = {"/installed"};
  // Joined with the platform's separator, as the search joins it.
  const std::string installed = (std::filesystem::path("/installed") / "qv.ch").string();
  std::vector<std::string> asked;
  // Each path asked for is noted, so that the order of the search can be checked and not only its
  // result.
  search.read = [&](const std::string& path) -> std::optional<std::string> {
    asked.push_back(path);
    if (path == installed) return "#define ANSWER 42\n\n? 'from qv.ch'";
    return std::nullopt;
  };
  EXPECT_EQ(logical_lines("#include \"qv.ch\"\n? ANSWER", search),
            (Lines{installed + ":3: ? 'from qv.ch'", "main.prg:2: ? 42"}));
  EXPECT_EQ(asked, (std::vector<std::string>{"qv.ch", installed}));
}

// A source that the preprocessor refuses, with the full "file:line: message" text expected for it.
struct BadSource {
  std::string_view source;
  std::string_view error;
};

void PrintTo(const BadSource& b, std::ostream* os) { *os << b.source; }

class PreprocessorFails : public ::testing::TestWithParam<BadSource> {};

TEST_P(PreprocessorFails, AtTheLineWithTheMessage) {
  EXPECT_EQ(logical_lines(GetParam().source), Lines{std::string(GetParam().error)});
}

// An #ifdef that is never closed is reported on the line that opened it, not at the end of the
// text, while a stray or repeated directive is reported where it stands. No include search is
// given, so none.ch cannot be found.
INSTANTIATE_TEST_SUITE_P(
    Errors, PreprocessorFails,
    ::testing::Values(BadSource{"? 1\n#include \"none.ch\"", "main.prg:2: cannot find the include file none.ch"},
                      BadSource{"#include none.ch", "main.prg:1: #include needs a file name in quotes"},
                      BadSource{"#ifdef A\n? 1", "main.prg:1: #ifdef without #endif"},
                      BadSource{"#endif", "main.prg:1: #endif without #ifdef"},
                      BadSource{"#ifdef A\n#else\n#else\n#endif", "main.prg:3: #else after #else"},
                      BadSource{"#define", "main.prg:1: #define needs a name"},
                      BadSource{"#define SQ(x) x*x", "main.prg:1: #define with parameters is not supported"},
                      BadSource{"#pragma once", "main.prg:1: unknown directive #pragma"}));

TEST(Preprocessor, AFileThatIncludesItselfStops) {
  script::IncludeSearch search;
  // The same text is returned for whatever path is asked, so only the limit on nesting can end the
  // chain.
  search.read = [](const std::string&) -> std::optional<std::string> { return "#include \"self.ch\""; };
  const Lines lines = logical_lines("#include \"self.ch\"", search);
  ASSERT_EQ(lines.size(), 1u);
  // The message is searched for within the entry, so the test does not depend on which file and
  // line stand in front of it.
  EXPECT_NE(lines[0].find("#include nested too deeply: self.ch"), std::string::npos) << lines[0];
}

// A source that must not load, with the line, counted from 1, and the exact message expected.
struct BadScript {
  std::string_view name;
  std::string_view source;
  int line;
  std::string_view message;
};

void PrintTo(const BadScript& b, std::ostream* os) { *os << b.name; }

class LoadFails : public ::testing::TestWithParam<BadScript> {};

// In several cases Main itself is well formed and a later function is at fault, as in "duplicate".
// The load must still fail as a whole and leave Main out of the registry.
TEST_P(LoadFails, AtTheLineWithTheMessage) {
  ScriptRuntime t;
  const script::LoadResult r = t.load(GetParam().source);
  EXPECT_EQ(r.program, nullptr);
  EXPECT_EQ(r.error.line, GetParam().line);
  EXPECT_EQ(r.error.message, GetParam().message);
  // Nothing of a script that failed to load is registered.
  EXPECT_FALSE(t.rt.functions().contains("MAIN"));
}

INSTANTIATE_TEST_SUITE_P(
    Errors, LoadFails,
    ::testing::Values(
        BadScript{"outside", "x := 1\nFUNCTION Main", 1, "statement outside a FUNCTION or PROCEDURE"},
        BadScript{"expression", "FUNCTION Main\n\n  x := 1 +\n", 3, "syntax error: unexpected end of text"},
        BadScript{"print", "FUNCTION Main\n? 1,", 2, "syntax error: unexpected end of text"},
        BadScript{"unclosed if", "FUNCTION Main\nIF .T.\n? 1\nFUNCTION Other", 2, "IF without ENDIF"},
        BadScript{"unclosed while", "FUNCTION Main\nDO WHILE .T.\n", 2, "DO WHILE without ENDDO"},
        BadScript{"stray endif", "FUNCTION Main\nENDIF", 2, "ENDIF without IF"},
        BadScript{"stray enddo", "FUNCTION Main\nIF .T.\nENDDO\nENDIF", 3, "ENDDO without DO WHILE"},
        BadScript{"else after else", "FUNCTION Main\nIF .T.\nELSE\nELSE\nENDIF", 4, "ELSE after ELSE"},
        BadScript{"elseif after else", "FUNCTION Main\nIF .T.\nELSE\nELSEIF .F.\nENDIF", 4, "ELSEIF after ELSE"},
        BadScript{"exit outside", "FUNCTION Main\nIF .T.\nEXIT\nENDIF", 3, "EXIT outside a loop or SWITCH"},
        BadScript{"loop outside", "FUNCTION Main\nDO CASE\nCASE .T.\nLOOP\nENDCASE", 4, "LOOP outside a loop"},
        BadScript{"unclosed for", "FUNCTION Main\nLOCAL i\nFOR i := 1 TO 2\n", 3, "FOR without NEXT"},
        BadScript{"for without to", "FUNCTION Main\nFOR i := 1\nNEXT", 2, "FOR needs TO"},
        BadScript{"for each without in", "FUNCTION Main\nFOR EACH x\nNEXT", 2, "FOR EACH needs IN"},
        BadScript{"next without for", "FUNCTION Main\nNEXT", 2, "NEXT without FOR"},
        BadScript{"next with more", "FUNCTION Main\nFOR i := 1 TO 2\nNEXT i junk", 3,
                  "NEXT takes only the loop's variable after it"},
        BadScript{"unclosed case", "FUNCTION Main\nDO CASE\nCASE .T.\n", 2, "DO CASE without ENDCASE"},
        BadScript{"before case", "FUNCTION Main\nDO CASE\n? 1\nENDCASE", 3, "statement before the first CASE of DO CASE"},
        BadScript{"case after otherwise", "FUNCTION Main\nDO CASE\nOTHERWISE\nCASE .T.\nENDCASE", 4, "CASE after OTHERWISE"},
        BadScript{"stray case", "FUNCTION Main\nCASE .T.", 2, "CASE without DO CASE or SWITCH"},
        BadScript{"unclosed switch", "FUNCTION Main\nSWITCH 1\n", 2, "SWITCH without ENDSWITCH"},
        BadScript{"unclosed sequence", "FUNCTION Main\nBEGIN SEQUENCE\n", 2, "BEGIN SEQUENCE without END SEQUENCE"},
        BadScript{"stray recover", "FUNCTION Main\nRECOVER", 2, "RECOVER without BEGIN SEQUENCE"},
        BadScript{"recover twice", "FUNCTION Main\nBEGIN SEQUENCE\nRECOVER\nRECOVER\nEND", 4, "RECOVER after RECOVER"},
        BadScript{"wrong end", "FUNCTION Main\nIF .T.\nEND SEQUENCE", 3, "END SEQUENCE does not end IF"},
        BadScript{"local twice", "FUNCTION Main(a)\nLOCAL b, a", 2, "A is declared twice"},
        BadScript{"private over local", "FUNCTION Main\nLOCAL a\nPRIVATE a", 3, "A is declared twice"},
        BadScript{"local without name", "FUNCTION Main\nLOCAL 1", 2, "LOCAL needs a name, or a name := value"},
        BadScript{"local without value", "FUNCTION Main\nLOCAL a :=", 2, "LOCAL needs a value after :="},
        BadScript{"parameter twice", "FUNCTION Main(a, A)", 1, "parameter A is declared twice"},
        BadScript{"assign to call", "FUNCTION Main\nF() += 1", 2, "syntax error: \"+=\" needs a variable or an array element on its left"},
        BadScript{"loop with text", "FUNCTION Main\nDO WHILE .T.\nLOOP now\nENDDO", 3, "LOOP takes nothing after it"},
        BadScript{"do with junk", "FUNCTION Main\nDO Something now", 2, "expected WITH and arguments after DO SOMETHING"},
        BadScript{"if without condition", "FUNCTION Main\nIF\nENDIF", 2, "IF needs a condition"},
        BadScript{"bad parameters", "FUNCTION Main(a b)", 1, "expected \",\" between parameters"},
        BadScript{"no name", "PROCEDURE (a)", 1, "function name expected"},
        BadScript{"duplicate", "FUNCTION Main\nFUNCTION main", 2, "function MAIN is already defined"},
        BadScript{"builtin", "FUNCTION Main\nFUNCTION Substr", 2, "function SUBSTR is already defined"},
        BadScript{"operation", "FUNCTION Main\nPROCEDURE qv_callr", 2, "function QV_CALLR is already defined"}));

TEST(Loader, RegistersUpperCasedNamesWithoutRunningAnything) {
  ScriptRuntime t;
  const script::LoadResult r = t.load("function Main\n? 'ran'\nprocedure helper(a)\n");
  ASSERT_NE(r.program, nullptr) << r.error.message;
  EXPECT_TRUE(t.rt.functions().contains("MAIN"));
  EXPECT_EQ(t.rt.functions().find("helper")->name, "HELPER");
  // Main would print 'ran' if loading executed it, so empty output proves that nothing was run.
  EXPECT_EQ(t.out.str(), "");
}

// An empty file in the error stands for the script itself, so the path passed in is used. An error
// that names its own file, such as an include, keeps that name.
TEST(Loader, FormatsErrorsWithFileAndLine) {
  EXPECT_EQ(script::load_error_text("dir/x.prg", {"", 7, "IF without ENDIF"}), "dir/x.prg:7: IF without ENDIF");
  EXPECT_EQ(script::load_error_text("dir/x.prg", {"dir/qv.ch", 3, "unknown directive #x"}), "dir/qv.ch:3: unknown directive #x");
}

}  // namespace
}  // namespace qv
