FUNCTION Main
  ? "must not print"
RETURN NIL

* LEN is a built-in: a script may not take its name.
FUNCTION Len(x)
RETURN 0
