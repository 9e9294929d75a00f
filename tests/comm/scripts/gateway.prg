* A stand-in for the gateway server "TCPIP" at storage level 2: it accepts the socket client's
* connect request in its receive veto, prints every data block and command veto that arrives,
* and stops once the connection is closed.
FUNCTION MAIN(path)
READY := .F.
OPENED := .F.
SEEN := 0
QV_SVSL("2")
QV_SVSP(path)
QV_NEWSERVER("TCPIP", "Gateway", "GW")
QV_FLAG := 1
QV_FLAG2 := 1
QV_FLAG3 := 1
QV_NEWATOM("Inbox")
QV_NEWSHELL("Data")
QV_NEWSUBSHELL("Blocks")
QV_FLAG := 4
QV_FLAG3 := 3
DECLARE_VETO("Receive")
DECLARE_VETO("CONNECT")
DECLARE_VETO("SENDDATA")
DECLARE_VETO("SENDVETO")
DECLARE_VETO("CLOSE")
QV_NEWCHANNEL("Input")
QV_NEWATOM("Inbox")
QV_NEWSHELL("Data")
QV_NEWSUBSHELL("Blocks")
QV_FLAG3 := 1
QV_RECVETO("Receive")
QV_SICH("Input")
QV_NEWR("ONRECEIVE()", "Circuits\Vetos\In\Receive")
QV_NEWR("ONCOMMAND('CONNECT')", "Circuits\Vetos\In\CONNECT")
QV_NEWR("ONCOMMAND('SENDDATA')", "Circuits\Vetos\In\SENDDATA")
QV_NEWR("ONCOMMAND('SENDVETO')", "Circuits\Vetos\In\SENDVETO")
QV_NEWR("ONCOMMAND('CLOSE')", "Circuits\Vetos\In\CLOSE")
QV_FLAG3 := 2
QV_NEWCIRCUIT("Main")
QV_MSWITCH("ON")
QV_NEWBRANCH("Main")
QV_BSWITCH("ON")
QV_NRESIS("Tick")
QV_FLAG3 := 1
QV_NEWR("TICK()", "Circuits\Main\Main\Tick")
QV_FIREON()
? "stopped"
RETURN NIL

PROCEDURE DECLARE_VETO(vname)
QV_NEWVETO(vname)
QV_NEWCIRCUIT("Vetos")
QV_NEWBRANCH("In")
QV_NRESIS(vname)
RETURN NIL

* The first pass prints "ready": the first poll is done, so records written from now on are read.
FUNCTION TICK
IF !READY
  READY := .T.
  ? "ready"
ENDIF
DO WHILE SEEN < LEN(QV_VARS)
  SEEN := SEEN + 1
  IF QV_VARS[SEEN][1] == QV_AS .AND. QV_VARS[SEEN][7] == "DATA_BLOCK"
    ? "data", QV_VARS[SEEN][8]
  ENDIF
ENDDO
IF LEN(QV_SERVERS[QV_AS][29]) > 0
  OPENED := .T.
ENDIF
IF OPENED .AND. LEN(QV_SERVERS[QV_AS][29]) == 0
  ? "closed"
  QV_SHUTDOWN()
ENDIF
RETURN NIL

FUNCTION ONRECEIVE
IF QV_RTCON()
  ? "connect from", ALLTRIM(QV_GSSNAME())
  QV_ACCCON()
ENDIF
RETURN NIL

* The named veto's resistance passes the command it stands for.
FUNCTION ONCOMMAND(command)
? "veto", command
RETURN NIL
