* A program that asks for storage level 3, declares an access point for its partner P, connects
* to P, sends one data block and disconnects. The storage folder comes from "VETOPATH.TXT".
FUNCTION MAIN(data)
QV_NEWSERVER("Client", "Slave", "C1")
QV_SVSL("3")
QV_DSAP("P", "10.0.0.1", 8080)
QV_FLAG3 := 4
QV_NEWCONNECTION("APP")
QV_NEWATOM("X")
QV_NEWSHELL("Y")
QV_NEWSUBSHELL("Z")
QV_CONSET("H", 8)
QV_CONSERVER("P")
QV_SCC("X", "Y", "Z", "H")
QV_CCONNECT()
QV_CSD(data)
QV_CDISCONNECT()
? "sent through", QV_CONNECTIONS[QV_SYSMEM[23]][3]
RETURN NIL
