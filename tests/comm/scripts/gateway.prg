* A stand-in for the gateway server "TCPIP" at storage level 2: it accepts the socket client's
* connect request in its receive veto, prints every data block and command veto that arrives,
* and stops once the connection is closed.
#include "qv.ch"

// Shared with the callbacks the fire loop makes.
STATIC ready := .F., opened := .F., seen := 0

FUNCTION MAIN(path)
LOCAL commands := {"CONNECT", "SENDDATA", "SENDVETO", "CLOSE"}, command
QV_SVSL(QV_LEVEL_SHARED)
QV_SVSP(path)
QV_NEWSERVER("TCPIP", "Gateway", "GW")
QV_FLAG := QV_MODE_DATA
QV_FLAG2 := QV_MODE_VESSELS
QV_FLAG3 := QV_MODE_NO_SECTION
DECLARE_INBOX()
QV_FLAG := QV_MODE_DATA_CLOSED
QV_FLAG3 := QV_MODE_VETOS
DECLARE_VETO("Receive")
FOR EACH command IN commands
  DECLARE_VETO(command)
NEXT
QV_NEWCHANNEL("Input")
DECLARE_INBOX()
QV_FLAG3 := QV_MODE_NO_SECTION
QV_RECVETO("Receive")
QV_SICH("Input")
QV_NEWR("ONRECEIVE()", "Circuits\Vetos\In\Receive")
FOR EACH command IN commands
  QV_NEWR("ONCOMMAND('" + command + "')", "Circuits\Vetos\In\" + command)
NEXT
QV_FLAG3 := QV_MODE_CIRCUITS
QV_NEWCIRCUIT("Main")
QV_MSWITCH("ON")
QV_NEWBRANCH("Main")
QV_BSWITCH("ON")
QV_NRESIS("Tick")
QV_FLAG3 := QV_MODE_NO_SECTION
QV_NEWR("TICK()", "Circuits\Main\Main\Tick")
QV_FIREON()
? "stopped"
RETURN NIL

* Makes the place Inbox\Data\Blocks in the data section, or names it for the newest channel.
PROCEDURE DECLARE_INBOX
QV_NEWATOM("Inbox")
QV_NEWSHELL("Data")
QV_NEWSUBSHELL("Blocks")
RETURN NIL

PROCEDURE DECLARE_VETO(vname)
QV_NEWVETO(vname)
QV_NEWCIRCUIT("Vetos")
QV_NEWBRANCH("In")
QV_NRESIS(vname)
RETURN NIL

* The first pass prints "ready": the first poll is done, so records written from now on are read.
FUNCTION TICK
LOCAL i
IF !ready
  ready := .T.
  ? "ready"
ENDIF
FOR i := seen + 1 TO LEN(QV_VARS)
  IF QV_VARS[i][QV_VAR_SERVER] == QV_AS .AND. QV_VARS[i][QV_VAR_NAME] == QV_DATA_BLOCK
    ? "data", QV_VARS[i][QV_VAR_VALUE]
  ENDIF
NEXT
seen := LEN(QV_VARS)
IF !EMPTY(QV_ACTIVE_SERVER[QV_SERVER_OPEN_CONNECTIONS])
  opened := .T.
ENDIF
IF opened .AND. EMPTY(QV_ACTIVE_SERVER[QV_SERVER_OPEN_CONNECTIONS])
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
