FUNCTION Main
  LOCAL i, s := ""
  FOR i := 1 TO 100000
    s := s + "ab"
  NEXT
  ? LEN(s)
RETURN NIL
