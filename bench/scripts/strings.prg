FUNCTION Main
  LOCAL i, t := "hello world", n := 0, u
  FOR i := 1 TO 100000
    u := UPPER(SUBSTR(t, 1 + i % 5, 5))
    n := n + AT("L", u) + LEN(STRTRAN(t, "o", "00"))
  NEXT
  ? n
RETURN NIL
