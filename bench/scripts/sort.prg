FUNCTION Main
  LOCAL i, a := {}, x := 42
  FOR i := 1 TO 100000
    x := (x * 16807) % 2147483647
    AADD(a, x)
  NEXT
  ASORT(a)
  ? a[1], a[LEN(a)]
RETURN NIL
