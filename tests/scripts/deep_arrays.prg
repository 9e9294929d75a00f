* Arrays far deeper than the stack goes, and an array that holds itself: built, cloned,
* compared, shown and freed.
FUNCTION Main
  x := {}
  n := 0
  DO WHILE n < 50000
    x := {x}
    n := n + 1
  ENDDO
  y := ACLONE(x)
  ? "same:", x == x, "clone:", x == y
  ? "depth of the clone:", Depth(y)
  x := NIL
  y := NIL
  ? "freed"
  s := {1}
  s[1] := s
  c := ACLONE(s)
  ? s, c, s[1] == s, c[1] == c, c[1] == s
  * Arrays that hold themselves are never freed: the script breaks its cycles itself.
  s[1] := NIL
  c[1] := NIL
RETURN NIL

FUNCTION Depth(a)
  d := 1
  DO WHILE LEN(a) > 0
    a := a[1]
    d := d + 1
  ENDDO
RETURN d
