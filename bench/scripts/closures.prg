FUNCTION Main
  LOCAL i, n := 0, inc := {|| n := n + 1}
  FOR i := 1 TO 1000000
    EVAL(inc)
  NEXT
  ? n
RETURN NIL
