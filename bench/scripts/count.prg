FUNCTION Main
  LOCAL i := 0, s := 0
  DO WHILE i < 1000000
    i := i + 1
    s := s + i
  ENDDO
  ? s
RETURN NIL
