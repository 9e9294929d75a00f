* A partner server at storage level 2. It accepts (or refuses) connections, echoes every data
* block back as "echo:" + block, answers the veto "Ping" with the veto "Pong", and stops after
* the veto "Quit" once its connections are closed, after LIMIT data blocks, or once it has
* examined STOPAT records. MODE "echo" echoes, "count" only counts, "refuse" refuses.
FUNCTION MAIN(path, name, mode_arg, limit_arg, stopat_arg)
MODE := mode_arg
LIMIT := VAL(IIF(limit_arg == NIL, "0", limit_arg))
STOPAT := VAL(IIF(stopat_arg == NIL, "0", stopat_arg))
READY := .F.
QUITTING := .F.
SEEN := 0
RECEIVED := 0
QV_SVSL("2")
QV_SVSP(path)
QV_NEWSERVER(name, "Slave", "P1")
DECLARE_PLACES()
QV_FLAG3 := 2
QV_NEWCIRCUIT("Main")
QV_MSWITCH("ON")
QV_NEWBRANCH("Main")
QV_BSWITCH("ON")
QV_NRESIS("Tick")
QV_FLAG3 := 1
QV_NEWR("TICK()", "Circuits\Main\Main\Tick")
QV_FIREON()
? "stopped", RECEIVED
RETURN NIL

* The data section, the vetos Receive, Ping and Quit, and the input channel.
PROCEDURE DECLARE_PLACES
QV_FLAG := 1
QV_FLAG2 := 1
QV_FLAG3 := 1
QV_NEWATOM("Inbox")
QV_NEWSHELL("Data")
QV_NEWSUBSHELL("Blocks")
QV_FLAG := 4
QV_FLAG3 := 3
DECLARE_VETO("Receive")
DECLARE_VETO("Ping")
DECLARE_VETO("Quit")
QV_NEWCHANNEL("Input")
QV_NEWATOM("Inbox")
QV_NEWSHELL("Data")
QV_NEWSUBSHELL("Blocks")
QV_FLAG3 := 1
QV_RECVETO("Receive")
QV_SICH("Input")
QV_NEWR("ONRECEIVE()", "Circuits\Vetos\In\Receive")
QV_NEWR("ONPING()", "Circuits\Vetos\In\Ping")
QV_NEWR("ONQUIT()", "Circuits\Vetos\In\Quit")
RETURN NIL

PROCEDURE DECLARE_VETO(vname)
QV_NEWVETO(vname)
QV_NEWCIRCUIT("Vetos")
QV_NEWBRANCH("In")
QV_NRESIS(vname)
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
    IF MODE == "echo"
      ? "data", QV_VARS[SEEN][8]
      QV_CSD("echo:" + QV_VARS[SEEN][8])
    ENDIF
  ENDIF
ENDDO
IF LIMIT > 0 .AND. RECEIVED >= LIMIT
  QV_SHUTDOWN()
ENDIF
IF STOPAT > 0 .AND. QV_SERVERS[QV_AS][27] >= STOPAT
  QV_SHUTDOWN()
ENDIF
IF QUITTING .AND. LEN(QV_SERVERS[QV_AS][29]) == 0
  QV_SHUTDOWN()
ENDIF
RETURN NIL

FUNCTION ONRECEIVE
IF QV_RTCON()
  ? "connect from", ALLTRIM(QV_GSSNAME()), ALLTRIM(QV_GSSTYPE()), ALLTRIM(QV_GSSEV())
  IF MODE == "refuse"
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
QUITTING := .T.
RETURN NIL
