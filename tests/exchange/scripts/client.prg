* A client at storage level 2 named NAME (default "Client"), connected to the partners named in
* PARTNERS (separated by blanks in one argument). MODE "talk" sends "hello" and the veto "Ping",
* waits for the echo and the veto "Pong", then sends the veto "Quit" and disconnects; "once" sends
* "hello" and disconnects; "write" sends COUNT data blocks NAME-1, NAME-2, ...; "bounce" sends a
* block, waits for its echo, and so on COUNT times, then says "Quit" and disconnects; "long" sends
* with QV_CSDL a text of COUNT bytes, "short", and a text over the ceiling; "wait" prints whether
* the partner accepted within COUNT seconds (QV_CWACC), then disconnects.
#include "qv.ch"

// Shared with the callbacks the fire loop makes.
STATIC mode, count
STATIC started := .F., pong := .F., echo := "", bounced := 0

FUNCTION MAIN(path, partners, modeArg, countArg, name)
LOCAL partner
mode := IIF(modeArg == NIL, "talk", modeArg)
count := IIF(countArg == NIL, 0, VAL(countArg))
QV_SVSL(QV_LEVEL_SHARED)
QV_SVSP(path)
QV_NEWSERVER(IIF(name == NIL, "Client", name), "Master", "C1")
QV_FLAG := QV_MODE_DATA
QV_FLAG2 := QV_MODE_VESSELS
QV_FLAG3 := QV_MODE_NO_SECTION
DECLARE_INBOX()
QV_FLAG := QV_MODE_DATA_CLOSED
QV_FLAG3 := QV_MODE_VETOS
DECLARE_VETO("Receive")
DECLARE_VETO("Pong")
QV_NEWCHANNEL("Input")
DECLARE_INBOX()
QV_FLAG3 := QV_MODE_CONNECTIONS
QV_NEWCONNECTION("Link")
QV_NEWATOM("Handle")
QV_NEWSHELL("Handle")
QV_NEWSUBSHELL("Handle")
QV_CONSET("Link", QV_CONSET_VARIABLE)
FOR EACH partner IN WORDS(partners)
  QV_CONSERVER(partner)
NEXT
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
QV_NEWR("ONPONG()", "Circuits\Vetos\In\Pong")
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

* The blank-separated words of a text.
FUNCTION WORDS(text)
LOCAL words := {}, rest := ALLTRIM(text) + " "
DO WHILE LEN(rest) > 0
  AADD(words, LEFT(rest, AT(" ", rest) - 1))
  rest := LTRIM(SUBSTR(rest, AT(" ", rest) + 1))
ENDDO
RETURN words

FUNCTION TICK
LOCAL i, block
IF !started
  started := .T.
  QV_SCC("Handle", "Handle", "Handle", "Link")
  QV_CCONNECT()
  ? "connection", QV_ACTIVE_SERVER[QV_SERVER_CURRENT_CONNECTION], QV_ACTIVE_SERVER[QV_SERVER_OPEN_CONNECTIONS]
  DO CASE
  CASE mode == "write"
    FOR i := 1 TO count
      QV_CSD(ALLTRIM(QV_ACTIVE_SERVER[QV_SERVER_NAME]) + "-" + LTRIM(STR(i)))
    NEXT
    QV_SHUTDOWN()
    RETURN NIL
  CASE mode == "bounce"
    QV_CSD("b-1")
    RETURN NIL
  CASE mode == "long"
    ? "long", QV_CSDL(LONG_TEXT(count)), QV_CSDL("short"), QV_CSDL(REPLICATE("y", 65537))
    QV_SHUTDOWN()
    RETURN NIL
  CASE mode == "wait"
    ? "accepted", QV_CWACC(count)
    QV_CDISCONNECT()
    QV_SHUTDOWN()
    RETURN NIL
  CASE mode == "once"
    QV_CSD("hello")
    QV_CDISCONNECT()
    QV_SHUTDOWN()
    RETURN NIL
  ENDCASE
  QV_CSD("hello")
  QV_CSV("Ping")
ENDIF
FOR EACH block IN ARRIVED()
  echo := block
  IF mode == "bounce"
    bounced++
    IF bounced < count
      QV_CSD("b-" + LTRIM(STR(bounced + 1)))
    ELSE
      ? "bounced", bounced
      QUIT_PARTNERS()
    ENDIF
  ELSE
    ? "data", echo
  ENDIF
NEXT
IF pong .AND. !EMPTY(echo)
  QUIT_PARTNERS()
ENDIF
RETURN NIL

* "0 2 4 6 ...", cut to LENGTH bytes: blanks fall inside and at the edges of the blocks.
FUNCTION LONG_TEXT(length)
LOCAL text := ""
DO WHILE LEN(text) < length
  text += LTRIM(STR(LEN(text))) + " "
ENDDO
RETURN LEFT(text, length)

PROCEDURE QUIT_PARTNERS
QV_CSV("Quit")
QV_CDISCONNECT()
QV_SHUTDOWN()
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
IF QV_RTSV()
  ? "veto", QV_RVNAME()
ENDIF
RETURN NIL

FUNCTION ONPONG
pong := .T.
RETURN NIL
