// CALLDLL32 and STRPTR from a script: the C library by its file name.
FUNCTION Main
  ? CALLDLL32("strlen", "libc.so.6", "hello"), CALLDLL32("strlen", "libc.so.6", "")
  ? CALLDLL32("abs", "libc.so.6", -7), CALLDLL32("abs", "libc.so.6", -3.9), CALLDLL32("abs", "libc.so.6", .T.)
  ? CALLDLL32("no_such_function", "libc.so.6"), CALLDLL32("strlen", "qv-no-such-library.dll", "x")
  ? CALLDLL32("abs", "libc.so.6", -1, 2, 3, 4, 5, 6, 7, 8, 9)
  ? STRPTR(12), STRPTR(NIL), STRPTR("text") == 0
RETURN NIL
