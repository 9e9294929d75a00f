* The fire loop's call order for one branch with R1 and R2, main resistance M and start
* resistance S, in each direction mode; the idle resistance shuts the server down. One server
* runs every mode: the program clears its shutdown flag between the runs.
FUNCTION MAIN
DECLARE_SERVER()
MODES := {1, 2, 3, 4}
STOPS := {3, 3, 5, 3}
I := 0
DO WHILE I < LEN(MODES)
  I := I + 1
  RUN_MODE(MODES[I], STOPS[I])
ENDDO
RETURN NIL

PROCEDURE DECLARE_SERVER
QV_NEWSERVER("Fired", "Slave", "")
QV_FLAG3 := 2
QV_NEWCIRCUIT("C")
QV_MRESIS("M")
QV_MSWITCH(" on ")
QV_NEWBRANCH("B")
QV_BSWITCH("On")
QV_NRESIS("R1")
QV_NRESIS("R2")
QV_FLAG3 := 1
QV_NEWR("NOTE('M')", "M")
QV_NEWR("NOTE('S')", "S")
QV_NEWR("NOTE('R1')", "Circuits\C\B\R1")
QV_NEWR("NOTE('R2')", "Circuits\C\B\R2")
QV_NEWR("IDLE_PASS()", "Idle")
QV_ADDRES("Idle")
QV_SMSR("S")
RETURN NIL

PROCEDURE RUN_MODE(direction, stop)
LOG := ""
IDLE := 0
STOPAT := stop
QV_SERVERS[QV_AS][16] := .F.
QV_SERVERS[QV_AS][18] := direction
QV_FIREON()
? "mode", direction, ":", LOG
RETURN NIL

FUNCTION NOTE(what)
LOG := LOG + what + " "
RETURN NIL

FUNCTION IDLE_PASS
LOG := LOG + "idle "
IDLE := IDLE + 1
IF IDLE >= STOPAT
  QV_SHUTDOWN()
ENDIF
RETURN NIL
