* A program on the socket class that listens: its own access point is ADDRESS:PORT. It binds
* through the gateway on its first pass, accepts each client with the socket class's
* NEW_CONNECTION, prints every block and socket veto, answers each block with REPLY followed by
* the block (REPLY "-" answers the block alone), and stops once CLIENTS clients have closed.
* OPTIONS may hold "multisend" (answers go to every client) and "feedback" (completed sends are
* acknowledged).
FUNCTION MAIN(name, address, port, reply_arg, clients_arg, options)
QV_NEWSERVER(name, "Slave", "S1")
QV_SVSL("3")
QV_DSAP(name, address, port)
IF options <> NIL
  QV_OOP1("VSL3.MULTISEND", "multisend" $ options)
  QV_OOP1("VSL3.FEEDBACK", "feedback" $ options)
ENDIF
REPLY := IIF(reply_arg == "-", "", reply_arg)
CLIENTS := VAL(clients_arg)
CLOSED := 0
SEEN := 0
STARTED := .F.
LISTENING := 0
QV_FLAG := 4
QV_FLAG3 := 3
QV_NEWVETO("Receive")
QV_NEWCIRCUIT("SYS_C1")
QV_NEWBRANCH("B1")
QV_NRESIS("NEW_CONNECTION")
QV_NEWVETO("Receive")
QV_NEWCIRCUIT("Vetos")
QV_NEWBRANCH("In")
QV_NRESIS("Receive")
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
QV_FIREON()
? "stopped"
RETURN NIL

* Binds on the first pass, when the first poll of the message table is done; the listening
* connection's number is kept, so that closing addresses it and not the last client.
FUNCTION TICK
IF !STARTED
  STARTED := .T.
  QV_STARTBIND()
  LISTENING := QV_SERVERS[QV_AS][30]
ENDIF
DO WHILE SEEN < LEN(QV_VARS)
  SEEN := SEEN + 1
  IF QV_VARS[SEEN][1] == QV_AS .AND. QV_VARS[SEEN][7] == "DATA_BLOCK"
    ? "data", QV_VARS[SEEN][8]
    QV_CSD(REPLY + QV_VARS[SEEN][8])
  ENDIF
ENDDO
IF CLIENTS > 0 .AND. CLOSED >= CLIENTS
  QV_SERVERS[QV_AS][30] := LISTENING
  QV_CDISCONNECT()
  QV_SHUTDOWN()
ENDIF
RETURN NIL

FUNCTION ONRECEIVE
IF QV_RTSV()
  ? "veto", QV_RVNAME()
  IF QV_RVNAME() == "SOCKET_CLOSED"
    CLOSED := CLOSED + 1
  ENDIF
ENDIF
RETURN NIL
