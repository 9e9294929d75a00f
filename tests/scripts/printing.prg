// Display rules of "?".
function main
  ?
  ? NIL, .T., .F., .t.
  ? 0, -3, 128, 1.5, 0.1, 7 / 2, 6 / 2, 2 ** 0.5
  ? "as is", 'single', "  blanks  " + "|"
  ? {}, {1, "a", {NIL, .F.}, {}}
  ? {|x| x + 1}, {{|| 0}}
  ? "// not a comment", "&& nor this"   && but this is
  ? 1 + 2 // and this
  ? LEN("abc"), UPPER("mixed Case"), STR(42), VALTYPE({}), SUBSTR("hello", 2, 3)
  ? IIF(.T., "chosen", NOSUCH()), 'b' $ "abc", "abc" = "ab", "abc" == "ab"
return nil
