* IF / ELSEIF / ELSE, DO WHILE with EXIT and LOOP, RETURN from inside a loop.
FUNCTION Main
  i := 0
  DO WHILE .T.
    i := i + 1
    IF i > 6
      EXIT
    ENDIF
    IF i % 2 == 0
      LOOP
    ENDIF
    ? "odd", i, Classify(i)
  ENDDO
  ? "after loop", i
  ? "first over 10:", FirstOver(10)
  Nested()
  ? "no return gives", NoReturn()
RETURN NIL

FUNCTION Classify(n)
  IF n < 2
    RETURN "small"
  ELSEIF n < 4
    RETURN "medium"
  ELSE
    RETURN "large"
  ENDIF
RETURN "unreachable"

FUNCTION FirstOver(limit)
  k := 1
  DO WHILE .T.
    k := k * 3
    IF k > limit
      RETURN k
    ENDIF
  ENDDO
RETURN 0

PROCEDURE Nested
  a := 0
  DO WHILE a < 2
    a := a + 1
    b := 0
    do while b < 2
      b := b + 1
      if a == b
        ? "same", a
      else
        ? "pair", a, b
      endif
    enddo
  ENDDO
RETURN

FUNCTION NoReturn
  x := 1
