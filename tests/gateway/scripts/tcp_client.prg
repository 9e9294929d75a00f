* A program on the socket class: it connects through the gateway to ADDRESS:PORT (the access
* point of its partner "Remote"), sends the blocks of DATA (separated by "|"), prints every block
* and socket veto that comes back, and closes once as many bytes came back as it sent, or when
* the gateway reports the connection closed or failed. With DATA "-" it sends nothing and waits
* for what the peer sends, echoing each block straight back, until the peer closes. With COUNT,
* it works quietly and prints only the bytes that came back: MODE "bounce" sends DATA, waits for
* all of it to come back, COUNT times; "stream" sends DATA COUNT times at once and waits for all.
* The storage folder comes from "VETOPATH.TXT".
FUNCTION MAIN(address, port, data_arg, count_arg, mode_arg)
QV_NEWSERVER("Client", "Slave", "C1")
QV_SVSL("3")
QV_DSAP("Remote", address, port)
DECLARE_SOCKET_USE("Remote")
SENT := 0
BACK := 0
SEEN := 0
STARTED := .F.
ENDED := .F.
DATA := data_arg
COUNT := VAL(IIF(count_arg == NIL, "0", count_arg))
MODE := IIF(mode_arg == NIL, "", mode_arg)
ROUNDS := 0
QV_FIREON()
? "stopped"
RETURN NIL

* The connection to the partner, the receive veto and the input channel of the socket class,
* and the circuit that drives the program.
PROCEDURE DECLARE_SOCKET_USE(partner)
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
QV_NEWCONNECTION("App")
QV_NEWATOM("Handle")
QV_NEWSHELL("Handle")
QV_NEWSUBSHELL("Handle")
QV_CONSET("AppHandle", 8)
QV_CONSERVER(partner)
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
RETURN NIL

* Connects on the first pass, when the first poll of the message table is done.
FUNCTION TICK
IF !STARTED
  STARTED := .T.
  ? "ready"
  QV_SCC("Handle", "Handle", "Handle", "AppHandle")
  QV_CCONNECT()
  IF COUNT > 0
    SEND_ROUND()
  ELSEIF DATA <> "-"
    REST := DATA + "|"
    DO WHILE LEN(REST) > 0
      BLOCK := LEFT(REST, AT("|", REST) - 1)
      REST := SUBSTR(REST, AT("|", REST) + 1)
      SENT := SENT + LEN(BLOCK)
      QV_CSD(BLOCK)
    ENDDO
  ENDIF
ENDIF
DO WHILE SEEN < LEN(QV_VARS)
  SEEN := SEEN + 1
  IF QV_VARS[SEEN][1] == QV_AS .AND. QV_VARS[SEEN][7] == "DATA_BLOCK"
    IF COUNT == 0
      ? "data", QV_VARS[SEEN][8]
    ENDIF
    IF DATA == "-"
      QV_CSD(QV_VARS[SEEN][8])
    ELSE
      BACK := BACK + LEN(QV_VARS[SEEN][8])
    ENDIF
  ENDIF
ENDDO
IF SENT > 0 .AND. BACK >= SENT
  IF COUNT > 0 .AND. ROUNDS < COUNT
    SEND_ROUND()
  ELSE
    ENDED := .T.
    IF COUNT > 0
      ? "back", BACK
    ENDIF
  ENDIF
ENDIF
IF ENDED
  QV_CDISCONNECT()
  QV_SHUTDOWN()
ENDIF
RETURN NIL

* One round of the quiet modes: one block, or all COUNT of them.
PROCEDURE SEND_ROUND
DO WHILE ROUNDS < COUNT
  ROUNDS := ROUNDS + 1
  SENT := SENT + LEN(DATA)
  QV_CSD(DATA)
  IF MODE == "bounce"
    EXIT
  ENDIF
ENDDO
RETURN NIL

FUNCTION ONRECEIVE
IF QV_RTSV()
  IF COUNT == 0
    ? "veto", QV_RVNAME()
  ENDIF
  IF QV_RVNAME() == "SOCKET_CLOSED" .OR. QV_RVNAME() == "SOCKET_ERROR"
    ENDED := .T.
  ENDIF
ENDIF
RETURN NIL
