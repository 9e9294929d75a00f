* Level 1: a client connects to a partner in the same process.
FUNCTION MAIN
QV_NEWSERVER("Partner", "Slave", "P1")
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
QV_NEWVETO("Hello")
QV_NEWCIRCUIT("Vetos")
QV_NEWBRANCH("In")
QV_NRESIS("Hello")
QV_NEWCHANNEL("Input")
QV_NEWATOM("Inbox")
QV_NEWSHELL("Data")
QV_NEWSUBSHELL("Blocks")
QV_FLAG3 := 1
QV_RECVETO("Receive")
QV_SICH("Input")
QV_NEWR("ONRECEIVE()", "Circuits\Vetos\In\Receive")
QV_NEWR("ONHELLO()", "Circuits\Vetos\In\Hello")
QV_NEWSERVER("Client", "Slave", "C1")
QV_FLAG3 := 4
QV_NEWCONNECTION("Link")
QV_CONTYPE(1)
QV_NEWATOM("H")
QV_NEWSHELL("H")
QV_NEWSUBSHELL("H")
QV_CONSET("Handle", 8)
QV_CONSERVER("Partner")
QV_FLAG3 := 1
? "before accept:", QV_CSD("early")
? QV_SCC("H", "H", "H", "Handle")
QV_CCONNECT()
? "accepted:", QV_CONACC()
? QV_CSD("block one")
QV_CSV("Hello")
QV_CDISCONNECT()
? "after disconnect:", QV_CSD("late")
? LEN(QV_VARS), QV_VARS[LEN(QV_VARS)]
RETURN NIL

FUNCTION ONRECEIVE
? "receive veto in", QV_SERNAME(), "kind", QV_SERVERS[QV_AS][25], QV_RTCON(), QV_RTSD(), QV_RTSV(), QV_RVNAME()
IF QV_RTCON()
  ? "request from", QV_GSSNAME(), QV_GSSTYPE(), QV_GSSEV()
  QV_ACCCON()
ENDIF
RETURN NIL

FUNCTION ONHELLO
? "hello veto in", QV_SERNAME()
RETURN NIL
