* A partner server at storage level 2 named NAME that accepts every connection and counts the
* data blocks it receives. It prints "ready" once polling, "first" at the first block, "got" and
* the block at every block when SHOW is "every", and "last" with the count at the LIMITth block,
* where it stops (LIMIT 0: never).
#include "qv.ch"

// Shared with the callbacks the fire loop makes.
STATIC limit, show
STATIC ready := .F., seen := 0, received := 0

FUNCTION MAIN(path, name, limitArg, showArg)
limit := IIF(limitArg == NIL, 0, VAL(limitArg))
show := IIF(showArg == NIL, "ends", showArg)
QV_SVSL(QV_LEVEL_SHARED)
QV_SVSP(path)
QV_NEWSERVER(name, "Slave", "P1")
QV_FLAG := QV_MODE_DATA
QV_FLAG2 := QV_MODE_VESSELS
QV_FLAG3 := QV_MODE_NO_SECTION
DECLARE_INBOX()
QV_FLAG := QV_MODE_DATA_CLOSED
QV_FLAG3 := QV_MODE_VETOS
QV_NEWVETO("Receive")
QV_NEWCIRCUIT("Vetos")
QV_NEWBRANCH("In")
QV_NRESIS("Receive")
QV_NEWCHANNEL("Input")
DECLARE_INBOX()
QV_FLAG3 := QV_MODE_CIRCUITS
QV_NEWCIRCUIT("Main")
QV_MSWITCH("ON")
QV_NEWBRANCH("Main")
QV_BSWITCH("ON")
QV_NRESIS("Tick")
QV_FLAG3 := QV_MODE_NO_SECTION
QV_RECVETO("Receive")
QV_SICH("Input")
QV_NEWR("ONRECEIVE()", "Circuits\Vetos\In\Receive")
QV_NEWR("TICK()", "Circuits\Main\Main\Tick")
QV_FIREON()
? "stopped", received
RETURN NIL

* Makes the place Inbox\Data\Blocks in the data section, or names it for the newest channel.
PROCEDURE DECLARE_INBOX
QV_NEWATOM("Inbox")
QV_NEWSHELL("Data")
QV_NEWSUBSHELL("Blocks")
RETURN NIL

FUNCTION TICK
LOCAL block
IF !ready
  ready := .T.
  ? "ready"
ENDIF
FOR EACH block IN ARRIVED()
  received++
  IF received == 1
    ? "first"
  ENDIF
  IF show == "every"
    ? "got", block
  ENDIF
  IF received == limit
    ? "last", received
    QV_SHUTDOWN()
  ENDIF
NEXT
RETURN NIL

* The data blocks that reached this server since the last call, oldest first.
FUNCTION ARRIVED
LOCAL blocks := {}, i
FOR i := seen + 1 TO LEN(QV_VARS)
  IF QV_VARS[i][QV_VAR_SERVER] == QV_AS .AND. QV_VARS[i][QV_VAR_NAME] == QV_DATA_BLOCK
    AADD(blocks, QV_VARS[i][QV_VAR_VALUE])
  ENDIF
NEXT
seen := LEN(QV_VARS)
RETURN blocks

FUNCTION ONRECEIVE
IF QV_RTCON()
  QV_ACCCON()
ENDIF
RETURN NIL
