FUNCTION Main
  ? Fact(20)
  ? Fib(15)
  ? IsEven(10), IsEven(7)
RETURN NIL

FUNCTION Fact(n)
RETURN IIF(n <= 1, 1, n * Fact(n - 1))

FUNCTION Fib(n)
  IF n < 2
    RETURN n
  ENDIF
RETURN Fib(n - 1) + Fib(n - 2)

FUNCTION IsEven(n)
  IF n == 0
    RETURN .T.
  ENDIF
RETURN IsOdd(n - 1)

FUNCTION IsOdd(n)
  IF n == 0
    RETURN .F.
  ENDIF
RETURN IsEven(n - 1)
