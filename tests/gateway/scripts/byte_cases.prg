* A program on the socket class that sends awkward bytes: it connects through the gateway to
* ADDRESS:PORT and sends each case of CASES (separated by ",") as one block, a case spelled with
* the letters s (blank), 0 (NUL), d (DLE), r (CR), n (LF) and t (the text "text"). Every block
* that comes back is printed as the decimal codes of its bytes, one line "block ..." each, until
* the gateway reports the connection closed or failed.
* The storage folder comes from "VETOPATH.TXT".
FUNCTION MAIN(address, port, cases_arg)
QV_NEWSERVER("Bytes", "Slave", "B1")
QV_SVSL("3")
QV_DSAP("Remote", address, port)
DECLARE_SOCKET_USE("Remote")
CASES := cases_arg
SEEN := 0
STARTED := .F.
ENDED := .F.
QV_FIREON()
? "stopped"
RETURN NIL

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

FUNCTION SPELLED(code)
LOCAL bytes := ""
LOCAL c
FOR EACH c IN code
  IF c == "s"
    bytes := bytes + " "
  ELSEIF c == "0"
    bytes := bytes + CHR(0)
  ELSEIF c == "d"
    bytes := bytes + CHR(16)
  ELSEIF c == "r"
    bytes := bytes + CHR(13)
  ELSEIF c == "n"
    bytes := bytes + CHR(10)
  ELSEIF c == "t"
    bytes := bytes + "text"
  ENDIF
NEXT
RETURN bytes

FUNCTION CODES(bytes)
LOCAL line := "block"
LOCAL c
FOR EACH c IN bytes
  line := line + " " + LTRIM(STR(ASC(c)))
NEXT
RETURN line

FUNCTION TICK
LOCAL rest
IF !STARTED
  STARTED := .T.
  ? "ready"
  QV_SCC("Handle", "Handle", "Handle", "AppHandle")
  QV_CCONNECT()
  rest := CASES + ","
  DO WHILE LEN(rest) > 0
    QV_CSD(SPELLED(LEFT(rest, AT(",", rest) - 1)))
    rest := SUBSTR(rest, AT(",", rest) + 1)
  ENDDO
  ? "sent"
ENDIF
DO WHILE SEEN < LEN(QV_VARS)
  SEEN := SEEN + 1
  IF QV_VARS[SEEN][1] == QV_AS .AND. QV_VARS[SEEN][7] == "DATA_BLOCK"
    ? CODES(QV_VARS[SEEN][8])
  ENDIF
ENDDO
IF ENDED
  QV_CDISCONNECT()
  QV_SHUTDOWN()
ENDIF
RETURN NIL

FUNCTION ONRECEIVE
IF QV_RTSV()
  ? "veto", QV_RVNAME()
  IF QV_RVNAME() == "SOCKET_CLOSED" .OR. QV_RVNAME() == "SOCKET_ERROR"
    ENDED := .T.
  ENDIF
ENDIF
RETURN NIL
