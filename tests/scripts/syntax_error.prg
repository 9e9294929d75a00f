FUNCTION Main
  ? "must not print: a syntax error stops the load"
  x := 1

  y := (x + 2
RETURN NIL
