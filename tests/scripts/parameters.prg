* Arguments arrive as texts, missing ones are nil; parameters are restored after each call.
FUNCTION Main(first, second, third)
  ? first, second, third, VALTYPE(first)
  x := "outer x"
  Show("inner x")
  ? x
  ? "y defined after call:", Defined()
  Show2(1)
  ? "recursion restores:", Depth(3)
RETURN NIL

PROCEDURE Show(x)
  ? x
RETURN

PROCEDURE Show2(y)
  ? "y is", y
RETURN

FUNCTION Defined
  y := "now"
RETURN y

FUNCTION Depth(n)
  IF n == 0
    RETURN ""
  ENDIF
  inner := Depth(n - 1)
RETURN STR(n, 1) + inner + STR(n, 1)
