FUNCTION Main
  ? "before"
  NoSuchFunction(1)
  ? "not reached"
RETURN NIL
