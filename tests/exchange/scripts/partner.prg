* A partner server at storage level 2. It accepts (or refuses) connections, echoes every data
* block back as "echo:" + block, answers the veto "Ping" with the veto "Pong", and stops after
* the veto "Quit" once its connections are closed, after LIMIT data blocks, or once it has
* examined STOPAT records. MODE "echo" echoes, "count" only counts, "show" prints each block with
* its length, "refuse" refuses. KIND "durable" makes the server durable.
#include "qv.ch"

// Shared with the callbacks the fire loop makes.
STATIC mode, limit, stopAt
STATIC ready := .F., quitting := .F., received := 0

FUNCTION MAIN(path, name, modeArg, limitArg, stopAtArg, kind)
mode := modeArg
limit := IIF(limitArg == NIL, 0, VAL(limitArg))
stopAt := IIF(stopAtArg == NIL, 0, VAL(stopAtArg))
QV_SVSL(QV_LEVEL_SHARED)
QV_SVSP(path)
QV_NEWSERVER(name, "Slave", "P1")
IF kind != NIL .AND. kind == "durable"
  QV_SVDURABLE(.T.)
ENDIF
DECLARE_PLACES()
QV_FLAG3 := QV_MODE_CIRCUITS
QV_NEWCIRCUIT("Main")
QV_MSWITCH("ON")
QV_NEWBRANCH("Main")
QV_BSWITCH("ON")
QV_NRESIS("Tick")
QV_FLAG3 := QV_MODE_NO_SECTION
QV_NEWR("TICK()", "Circuits\Main\Main\Tick")
QV_FIREON()
? "stopped", received
RETURN NIL

* The data section, the vetos Receive, Ping and Quit, and the input channel.
PROCEDURE DECLARE_PLACES
LOCAL veto
QV_FLAG := QV_MODE_DATA
QV_FLAG2 := QV_MODE_VESSELS
QV_FLAG3 := QV_MODE_NO_SECTION
DECLARE_INBOX()
QV_FLAG := QV_MODE_DATA_CLOSED
QV_FLAG3 := QV_MODE_VETOS
FOR EACH veto IN {"Receive", "Ping", "Quit"}
  DECLARE_VETO(veto)
NEXT
QV_NEWCHANNEL("Input")
DECLARE_INBOX()
QV_FLAG3 := QV_MODE_NO_SECTION
QV_RECVETO("Receive")
QV_SICH("Input")
QV_NEWR("ONRECEIVE()", "Circuits\Vetos\In\Receive")
QV_NEWR("ONPING()", "Circuits\Vetos\In\Ping")
QV_NEWR("ONQUIT()", "Circuits\Vetos\In\Quit")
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

FUNCTION TICK
LOCAL block
IF !ready
  ready := .T.
  ? "ready"
ENDIF
FOR EACH block IN ARRIVED()
  received++
  IF mode == "echo"
    ? "data", block
    QV_CSD("echo:" + block)
  ENDIF
  IF mode == "show"
    ? "got", LEN(block), block
  ENDIF
NEXT
IF limit > 0 .AND. received >= limit
  QV_SHUTDOWN()
ENDIF
IF stopAt > 0 .AND. QV_ACTIVE_SERVER[QV_SERVER_RECORDS_EXAMINED] >= stopAt
  QV_SHUTDOWN()
ENDIF
IF quitting .AND. EMPTY(QV_ACTIVE_SERVER[QV_SERVER_OPEN_CONNECTIONS])
  QV_SHUTDOWN()
ENDIF
RETURN NIL

* The data blocks that reached this server since the last call, oldest first. Each is taken
* out of the input channel as it is read, so the program's memory stays flat however long it runs.
FUNCTION ARRIVED
LOCAL blocks := {}, pos
IF QV_OPCH("Input")
  FOR EACH pos IN QV_SYSMEM[QV_SYSMEM_DOMAIN]
    IF QV_VARS[pos][QV_VAR_NAME] == QV_DATA_BLOCK
      AADD(blocks, QV_VARS[pos][QV_VAR_VALUE])
    ENDIF
  NEXT
  QV_CLEARCH()
ENDIF
RETURN blocks

FUNCTION ONRECEIVE
IF QV_RTCON()
  ? "connect from", ALLTRIM(QV_GSSNAME()), ALLTRIM(QV_GSSTYPE()), ALLTRIM(QV_GSSEV())
  IF mode == "refuse"
    QV_REFCON()
  ELSE
    QV_ACCCON()
  ENDIF
ENDIF
IF QV_RTSV()
  ? "veto", QV_RVNAME()
ENDIF
RETURN NIL

FUNCTION ONPING
QV_CSV("Pong")
RETURN NIL

FUNCTION ONQUIT
quitting := .T.
RETURN NIL
