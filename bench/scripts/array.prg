FUNCTION Main
  LOCAL i, a := {}, s := 0
  FOR i := 1 TO 100000
    AADD(a, i)
  NEXT
  FOR i := 1 TO LEN(a)
    s := s + a[i]
  NEXT
  ? LEN(a), s
RETURN NIL
