* A client at storage level 2 named NAME, connected to the partner PARTNER, that sends COUNT data
* blocks and prints "ack I" once the send of block I has returned, or "failed I" and the
* network-error flag when the send said it failed. Block I reads NAME-I: followed
* by I's digits repeated, so a reader can tell a whole block from a torn or changed one. PACE,
* in hundredths of a second, spaces the sends; with a pace each send is announced by "send I".
* END "disconnect" closes the connection after the last send (else it stays open).
#include "qv.ch"

// A block fills up to this many characters with whole repeats of its digits.
#define BLOCK_LENGTH 200
#define HUNDREDTHS_PER_SECOND 100

// Shared with the callback the fire loop makes.
STATIC count, pace, ending

FUNCTION MAIN(path, partner, countArg, name, paceArg, endArg)
count := VAL(countArg)
pace := IIF(paceArg == NIL, 0, VAL(paceArg)) / HUNDREDTHS_PER_SECOND
ending := IIF(endArg == NIL, "", endArg)
QV_SVSL(QV_LEVEL_SHARED)
QV_SVSP(path)
QV_NEWSERVER(name, "Master", "C1")
QV_FLAG := QV_MODE_DATA_CLOSED
QV_FLAG3 := QV_MODE_CONNECTIONS
QV_NEWCONNECTION("Link")
QV_NEWATOM("Handle")
QV_NEWSHELL("Handle")
QV_NEWSUBSHELL("Handle")
QV_CONSET("Link", QV_CONSET_VARIABLE)
QV_CONSERVER(partner)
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

FUNCTION TICK
LOCAL i
QV_SCC("Handle", "Handle", "Handle", "Link")
QV_CCONNECT()
? "connection", QV_ACTIVE_SERVER[QV_SERVER_CURRENT_CONNECTION]
FOR i := 1 TO count
  IF pace > 0
    AWAIT_PACE()
    ? "send", i
  ENDIF
  IF VALTYPE(QV_CSD(BLOCK(i))) == "L"
    ? "failed", i, NETERR()
  ELSE
    ? "ack", i
  ENDIF
NEXT
IF ending == "disconnect"
  QV_CDISCONNECT()
ENDIF
QV_SHUTDOWN()
RETURN NIL

FUNCTION BLOCK(i)
LOCAL head := ALLTRIM(QV_ACTIVE_SERVER[QV_SERVER_NAME]) + "-" + LTRIM(STR(i)) + ":"
LOCAL digits := LTRIM(STR(i))
RETURN head + REPLICATE(digits, INT((BLOCK_LENGTH - LEN(head)) / LEN(digits)))

* No sleep is at hand: spin on the clock (seconds, wrapping at midnight).
PROCEDURE AWAIT_PACE
LOCAL from := SECONDS()
DO WHILE SECONDS() >= from .AND. SECONDS() < from + pace
ENDDO
RETURN NIL
