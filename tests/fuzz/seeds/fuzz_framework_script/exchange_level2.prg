* Storage level 2: the server enters the directory table, connects to a partner through the
* message table and sends a veto and a data block; the exchange step reads them back.
FUNCTION MAIN
QV_SVSL("2")
QV_SVSP(".")
QV_NEWSERVER("Writer", "Slave", "W1")
QV_FLAG3 := 4
QV_NEWCONNECTION("Link")
QV_CONTYPE(1)
QV_NEWATOM("H")
QV_NEWSHELL("H")
QV_NEWSUBSHELL("H")
QV_CONSET("Handle", 8)
QV_CONSERVER("Reader")
QV_FLAG3 := 1
QV_SCC("H", "H", "H", "Handle")
QV_CCONNECT()
QV_CSD("a block")
QV_CSV("Hello")
QV_NEWSERVER("Reader", "Slave", "R1")
QV_CVSER()
QV_CVSER()
? QV_RTCON(), QV_RTSD(), QV_RTSV(), QV_RVNAME(), QV_GSSNAME()
QV_OVFILE("QV2.DBF")
QV_CVFILE()
QV_CDISCONNECT()
? QV_GVSL(), LEN(QV_SERVERS)
RETURN NIL
