* A program that drives a connection it does not own: it takes the gateway connection NUMBER
* (someone else's) as its own and sends "INJECTED-BY-EVIL" with SENDDATA, then CLOSE. It prints
* every veto and data block that comes back and stops at SOCKET_ERROR, or after 20 seconds.
* The storage folder comes from "VETOPATH.TXT".
FUNCTION MAIN(number_arg)
QV_NEWSERVER("Evil", "Slave", "E1")
QV_SVSL("3")
NUMBER := VAL(number_arg)
GIVE_UP := SECONDS() + 20
STARTED := .F.
ENDED := .F.
SEEN := 0
QV_FLAG := 1
QV_FLAG2 := 1
QV_FLAG3 := 1
QV_NEWATOM("Handle")
QV_NEWSHELL("Handle")
QV_NEWSUBSHELL("Handle")
QV_FLAG := 4
QV_FLAG3 := 3
QV_NEWVETO("Receive")
QV_NEWCIRCUIT("Vetos")
QV_NEWBRANCH("In")
QV_NRESIS("Receive")
QV_FLAG3 := 4
QV_NEWCONNECTION("Stolen")
QV_NEWATOM("Handle")
QV_NEWSHELL("Handle")
QV_NEWSUBSHELL("Handle")
QV_CONSET("StolenHandle", 8)
QV_CONSERVER("TCPIP")
QV_FLAG3 := 2
QV_NEWCIRCUIT("Main")
QV_MSWITCH("ON")
QV_NEWBRANCH("Main")
QV_BSWITCH("ON")
QV_NRESIS("Tick")
QV_FLAG3 := 1
QV_RECVETO("Receive")
QV_SICH("MY_INPUT_CHANNEL")
QV_NEWR("ONRECEIVE()", "Circuits\Vetos\In\Receive")
QV_NEWR("TICK()", "Circuits\Main\Main\Tick")
QV_FIREON()
? "stopped"
RETURN NIL

FUNCTION TICK
IF !STARTED
  STARTED := .T.
  QV_SCC("Handle", "Handle", "Handle", "StolenHandle")
  QV_SERVERS[QV_AS][30] := NUMBER
  QV_SYSMEM[24] := {"TCPIP"}
  AADD(QV_SERVERS[QV_AS][29], NUMBER)
  QV_CSD("INJECTED-BY-EVIL")
  QV_CSV("SENDDATA")
  QV_CSV("CLOSE")
  ? "sent"
ENDIF
DO WHILE SEEN < LEN(QV_VARS)
  SEEN := SEEN + 1
  IF QV_VARS[SEEN][1] == QV_AS .AND. QV_VARS[SEEN][7] == "DATA_BLOCK"
    ? "data", QV_VARS[SEEN][8]
  ENDIF
ENDDO
IF ENDED .OR. SECONDS() > GIVE_UP
  QV_SHUTDOWN()
ENDIF
RETURN NIL

FUNCTION ONRECEIVE
IF QV_RTSV()
  ? "veto", QV_RVNAME()
  IF QV_RVNAME() == "SOCKET_ERROR"
    ENDED := .T.
  ENDIF
ENDIF
RETURN NIL
