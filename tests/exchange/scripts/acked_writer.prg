* A client at storage level 2 named NAME, connected to the partner PARTNER, that sends COUNT data
* blocks and prints "ack I" once the send of block I has returned, or "failed I" and the
* network-error flag when the send said it failed. Block I reads NAME-I: followed
* by I's digits repeated, so a reader can tell a whole block from a torn or changed one. PACE,
* in hundredths of a second, spaces the sends; with a pace each send is announced by "send I".
FUNCTION MAIN(path, partner, count_arg, name, pace_arg)
COUNT := VAL(count_arg)
PACE := VAL(IIF(pace_arg == NIL, "0", pace_arg)) / 100
QV_SVSL("2")
QV_SVSP(path)
QV_NEWSERVER(name, "Master", "C1")
QV_FLAG := 4
QV_FLAG3 := 4
QV_NEWCONNECTION("Link")
QV_NEWATOM("Handle")
QV_NEWSHELL("Handle")
QV_NEWSUBSHELL("Handle")
QV_CONSET("Link", 8)
QV_CONSERVER(partner)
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

FUNCTION TICK
QV_SCC("Handle", "Handle", "Handle", "Link")
QV_CCONNECT()
? "connection", QV_SERVERS[QV_AS][30]
I := 0
DO WHILE I < COUNT
  I := I + 1
  IF PACE > 0
    AWAIT_PACE()
    ? "send", I
  ENDIF
  IF VALTYPE(QV_CSD(BLOCK(I))) == "L"
    ? "failed", I, NETERR()
  ELSE
    ? "ack", I
  ENDIF
ENDDO
QV_SHUTDOWN()
RETURN NIL

FUNCTION BLOCK(i)
HEAD := ALLTRIM(QV_SERVERS[QV_AS][1]) + "-" + LTRIM(STR(i)) + ":"
DIGITS := LTRIM(STR(i))
RETURN HEAD + REPLICATE(DIGITS, INT((200 - LEN(HEAD)) / LEN(DIGITS)))

* No sleep is at hand: spin on the clock (hundredths, wrapping at midnight).
PROCEDURE AWAIT_PACE
FROM := SECONDS()
DO WHILE SECONDS() >= FROM .AND. SECONDS() < FROM + PACE
ENDDO
RETURN NIL
