* A partner server at storage level 2 named NAME that accepts every connection and counts the
* data blocks it receives. It prints "ready" once polling, "first" at the first block, "got" and
* the block at every block when SHOW is "every", and "last" with the count at the LIMITth block,
* where it stops (LIMIT 0: never).
FUNCTION MAIN(path, name, limit_arg, show_arg)
LIMIT := VAL(IIF(limit_arg == NIL, "0", limit_arg))
SHOW := IIF(show_arg == NIL, "ends", show_arg)
READY := .F.
SEEN := 0
RECEIVED := 0
QV_SVSL("2")
QV_SVSP(path)
QV_NEWSERVER(name, "Slave", "P1")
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
QV_NEWCHANNEL("Input")
QV_NEWATOM("Inbox")
QV_NEWSHELL("Data")
QV_NEWSUBSHELL("Blocks")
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
QV_NEWR("TICK()", "Circuits\Main\Main\Tick")
QV_FIREON()
? "stopped", RECEIVED
RETURN NIL

FUNCTION TICK
IF !READY
  READY := .T.
  ? "ready"
ENDIF
DO WHILE SEEN < LEN(QV_VARS)
  SEEN := SEEN + 1
  IF QV_VARS[SEEN][1] == QV_AS .AND. QV_VARS[SEEN][7] == "DATA_BLOCK"
    RECEIVED := RECEIVED + 1
    IF RECEIVED == 1
      ? "first"
    ENDIF
    IF SHOW == "every"
      ? "got", QV_VARS[SEEN][8]
    ENDIF
    IF RECEIVED == LIMIT
      ? "last", RECEIVED
      QV_SHUTDOWN()
    ENDIF
  ENDIF
ENDDO
RETURN NIL

FUNCTION ONRECEIVE
IF QV_RTCON()
  QV_ACCCON()
ENDIF
RETURN NIL
