* Forty doublings of a shared array: 2^40 leaves behind 41 arrays. Showing it would take far
* more text than a script may hold, so printing it is a run-time error.
FUNCTION Main
  x := {1}
  n := 0
  DO WHILE n < 40
    x := {x, x}
    n := n + 1
  ENDDO
  ? "built"
  ? "never", x
  ? "not reached"
RETURN NIL
