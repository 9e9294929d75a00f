// CALLDLL32 and STRPTR from a script on Windows: the C runtime library by its file name.
FUNCTION Main
  ? CALLDLL32("strlen", "msvcrt.dll", "hello"), CALLDLL32("strlen", "msvcrt.dll", "")
  ? CALLDLL32("abs", "msvcrt.dll", -7), CALLDLL32("abs", "msvcrt.dll", -3.9), CALLDLL32("abs", "msvcrt.dll", .T.)
  ? CALLDLL32("no_such_function", "msvcrt.dll"), CALLDLL32("strlen", "qv-no-such-library.dll", "x")
  ? CALLDLL32("abs", "msvcrt.dll", -1, 2, 3, 4, 5, 6, 7, 8, 9)
  ? STRPTR(12), STRPTR(NIL), STRPTR("text") == 0
RETURN NIL
