* Declares a small atom tree the way generated code does, loads a subshell into variables,
* changes them, uploads them and prints the electrons.
FUNCTION Main
  QV_NEWSERVER("Server1", "Slave", "000")
  * The data section opens.
  QV_FLAG3 := 1
  QV_FLAG := 1
  QV_FLAG2 := 1
  QV_NEWATOM("CUSTOMER")
  QV_NEWSHELL("ADDRESS")
  QV_NEWSUBSHELL("HOME")
  QV_NEWVAR("STREET", 1, "Main Street")
  QV_NEWVAR("NUMBER", 1, 12)
  QV_NEWVAR("NOTE", 2)
  QV_NEWSUBSHELL("WORK")
  QV_NEWVAR("STREET", 1, "Market Square")
  * The data section closes and the circuit section opens.
  QV_FLAG := 4
  QV_FLAG2 := 3
  QV_FLAG3 := 2

  QV_SELECT(1, "CUSTOMER")
  QV_SELECT(2, "ADDRESS")
  QV_SELECT(3, "HOME")
  QV_LOADSUBSHELL()
  ? "loaded:", QV_AEC(), "electrons, cursor", QV_ENUM()
  ? "current:", QV_ENAME(), QV_EVALUE()
  ? "variables:", STREET, NUMBER
  STREET := "Harbour Road"
  NUMBER := NUMBER + 1
  QV_UPLOADSUBSHELL()
  ? "uploaded, domain", QV_AEC(), "cursor", QV_ENUM()
  ShowElectrons()

  * The WORK subshell's STREET is still its own.
  QV_SELECT(3, "WORK")
  QV_LOADSUBSHELL()
  ? "work street:", STREET
  ? "electrons declared:", QV_SERVERS[1][7]
RETURN NIL

PROCEDURE ShowElectrons
  i := 1
  DO WHILE i <= LEN(QV_VARS)
    ? i, QV_VARS[i]
    i := i + 1
  ENDDO
RETURN
