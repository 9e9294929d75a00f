FUNCTION Main
  LOCAL i, names := {"Alpha", "Beta"}, found
  QV_NEWSERVER("Seed", "Slave", "")
  FOR EACH name IN names
    QV_NEWR("GREET()", name)
  NEXT
  FOR i := 1 TO LEN(names)
    ? QV_CALLR(names[i] + "()"), PADL(LTRIM(STR(i)), 4, "0"), STRTRAN("a-b", "-", CHR(32))
  NEXT
  found := ASCAN(names, {|n| n == "Beta"})
  BEGIN SEQUENCE
    NOSUCH()
  RECOVER USING e
    ? e[7], found, DTOS(STOD("20240229") + 1)
  END
RETURN NIL

FUNCTION GREET
RETURN "hello"
