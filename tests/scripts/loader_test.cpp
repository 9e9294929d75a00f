#include <gtest/gtest.h>

#include "script_lines.hpp"
#include "script_runtime.hpp"

namespace qv {
namespace {

using test::ScriptRuntime;

TEST(ScriptLines, DropCommentsAndBlankLinesAndKeepNumbers) {
  const auto lines = script::script_lines(
      "* a comment\r\n"
      "  FUNCTION Main  \r\n"
      "\n"
      "  ? \"a // b\", 'c && d' // gone\n"
      "x := 1 && gone too\n"
      "   // only a comment\n"
      "\t? 2 * 3");
  ASSERT_EQ(lines.size(), 4u);
  EXPECT_EQ(lines[0].number, 2);
  EXPECT_EQ(lines[0].text, "FUNCTION Main");
  EXPECT_EQ(lines[1].number, 4);
  EXPECT_EQ(lines[1].text, "? \"a // b\", 'c && d'");
  EXPECT_EQ(lines[2].text, "x := 1");
  EXPECT_EQ(lines[3].number, 7);
  EXPECT_EQ(lines[3].text, "? 2 * 3");
}

TEST(ScriptLines, AByteOrderMarkAtTheStartIsSkipped) {
  const auto lines = script::script_lines("\xEF\xBB\xBF" "FUNCTION Main\n? 1");
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].number, 1);
  EXPECT_EQ(lines[0].text, "FUNCTION Main");
  // Only at the very start: elsewhere the bytes are the script's own.
  EXPECT_EQ(script::script_lines("? 1\n\xEF\xBB\xBF? 2")[1].text, "\xEF\xBB\xBF? 2");
}

struct BadScript {
  std::string_view name;
  std::string_view source;
  int line;
  std::string_view message;
};

void PrintTo(const BadScript& b, std::ostream* os) { *os << b.name; }

class LoadFails : public ::testing::TestWithParam<BadScript> {};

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
        BadScript{"exit outside", "FUNCTION Main\nIF .T.\nEXIT\nENDIF", 3, "EXIT outside DO WHILE"},
        BadScript{"loop with text", "FUNCTION Main\nDO WHILE .T.\nLOOP now\nENDDO", 3, "LOOP takes nothing after it"},
        BadScript{"do without while", "FUNCTION Main\nDO Something", 2, "DO must be followed by WHILE"},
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
  EXPECT_EQ(t.out.str(), "");
}

TEST(Loader, FormatsErrorsWithFileAndLine) {
  EXPECT_EQ(script::load_error_text("dir/x.prg", {7, "IF without ENDIF"}), "dir/x.prg:7: IF without ENDIF");
}

}  // namespace
}  // namespace qv
