* A program that asks for storage level 3, declares an access point for its partner P, connects
* to P, sends one data block and disconnects. The storage folder comes from "VETOPATH.TXT".
#include "qv.ch"

// Where P would listen; the gateway stand-in only passes them on.
#define PARTNER_ADDRESS "10.0.0.1"
#define PARTNER_PORT 8080

FUNCTION MAIN(data)
QV_NEWSERVER("Client", "Slave", "C1")
QV_SVSL(QV_LEVEL_SOCKETS)
QV_DSAP("P", PARTNER_ADDRESS, PARTNER_PORT)
QV_FLAG3 := QV_MODE_CONNECTIONS
QV_NEWCONNECTION("APP")
QV_NEWATOM("X")
QV_NEWSHELL("Y")
QV_NEWSUBSHELL("Z")
QV_CONSET("H", QV_CONSET_VARIABLE)
QV_CONSERVER("P")
QV_SCC("X", "Y", "Z", "H")
QV_CCONNECT()
QV_CSD(data)
QV_CDISCONNECT()
? "sent through", QV_CONNECTIONS[QV_SYSMEM[QV_SYSMEM_CURRENT_CONNECTION]][QV_CONNECTION_NAME]
RETURN NIL
