* A client at storage level 2 named NAME (default "Client"), connected to the partners named in
* PARTNERS (separated by blanks in one argument). MODE "talk" sends "hello" and the veto "Ping",
* waits for the echo and the veto "Pong", then sends the veto "Quit" and disconnects; "once" sends
* "hello" and disconnects; "write" sends COUNT data blocks NAME-1, NAME-2, ...; "bounce" sends a
* block, waits for its echo, and so on COUNT times, then says "Quit" and disconnects.
FUNCTION MAIN(path, partners, mode_arg, count_arg, name)
MODE := IIF(mode_arg == NIL, "talk", mode_arg)
COUNT := VAL(IIF(count_arg == NIL, "0", count_arg))
QV_SVSL("2")
QV_SVSP(path)
QV_NEWSERVER(IIF(name == NIL, "Client", name), "Master", "C1")
QV_FLAG := 1
QV_FLAG2 := 1
QV_FLAG3 := 1
QV_NEWATOM("Inbox")
QV_NEWSHELL("Data")
QV_NEWSUBSHELL("Blocks")
QV_FLAG := 4
QV_FLAG3 := 3
QV_NEWVETO("Receive")
QV_NEWCIRCUIT("Vetos")
QV_NEWBRANCH("In")
QV_NRESIS("Receive")
QV_NEWVETO("Pong")
QV_NEWCIRCUIT("Vetos")
QV_NEWBRANCH("In")
QV_NRESIS("Pong")
QV_NEWCHANNEL("Input")
QV_NEWATOM("Inbox")
QV_NEWSHELL("Data")
QV_NEWSUBSHELL("Blocks")
QV_FLAG3 := 4
QV_NEWCONNECTION("Link")
QV_NEWATOM("Handle")
QV_NEWSHELL("Handle")
QV_NEWSUBSHELL("Handle")
QV_CONSET("Link", 8)
REST := ALLTRIM(partners) + " "
DO WHILE LEN(REST) > 0
  QV_CONSERVER(LEFT(REST, AT(" ", REST) - 1))
  REST := LTRIM(SUBSTR(REST, AT(" ", REST) + 1))
ENDDO
QV_FLAG3 := 2
QV_NEWCIRCUIT("Main")
QV_MSWITCH("ON")
QV_NEWBRANCH("Main")
QV_BSWITCH("ON")
QV_NRESIS("Tick")
QV_FLAG3 := 1
QV_RECVETO("Receive")
QV_SICH("Input")
QV_NEWR("ONRECEIVE()", "Circuits\Vetos\In\Receive")
QV_NEWR("ONPONG()", "Circuits\Vetos\In\Pong")
QV_NEWR("TICK()", "Circuits\Main\Main\Tick")
STARTED := .F.
PONG := .F.
SEEN := 0
ECHO := ""
QV_FIREON()
? "stopped"
RETURN NIL

FUNCTION TICK
IF !STARTED
  STARTED := .T.
  QV_SCC("Handle", "Handle", "Handle", "Link")
  QV_CCONNECT()
  ? "connection", QV_SERVERS[QV_AS][30], QV_SERVERS[QV_AS][29]
  IF MODE == "write"
    I := 0
    DO WHILE I < COUNT
      I := I + 1
      QV_CSD(ALLTRIM(QV_SERVERS[QV_AS][1]) + "-" + LTRIM(STR(I)))
    ENDDO
    QV_SHUTDOWN()
    RETURN NIL
  ENDIF
  IF MODE == "bounce"
    BOUNCED := 0
    QV_CSD("b-1")
    RETURN NIL
  ENDIF
  QV_CSD("hello")
  IF MODE == "once"
    QV_CDISCONNECT()
    QV_SHUTDOWN()
    RETURN NIL
  ENDIF
  QV_CSV("Ping")
ENDIF
DO WHILE SEEN < LEN(QV_VARS)
  SEEN := SEEN + 1
  IF QV_VARS[SEEN][7] == "DATA_BLOCK"
    ECHO := QV_VARS[SEEN][8]
    IF MODE == "bounce"
      BOUNCED := BOUNCED + 1
      IF BOUNCED < COUNT
        QV_CSD("b-" + LTRIM(STR(BOUNCED + 1)))
      ELSE
        ? "bounced", BOUNCED
        QV_CSV("Quit")
        QV_CDISCONNECT()
        QV_SHUTDOWN()
      ENDIF
    ELSE
      ? "data", ECHO
    ENDIF
  ENDIF
ENDDO
IF PONG .AND. !EMPTY(ECHO)
  QV_CSV("Quit")
  QV_CDISCONNECT()
  QV_SHUTDOWN()
ENDIF
RETURN NIL

FUNCTION ONRECEIVE
IF QV_RTSV()
  ? "veto", QV_RVNAME()
ENDIF
RETURN NIL

FUNCTION ONPONG
PONG := .T.
RETURN NIL
