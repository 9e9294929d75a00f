* The error log's own operations, the message of a record and the step map.
FUNCTION MAIN
QV_NEWSERVER("Main", "Slave", "")
QV_NEWR("MAIN()", "Circuits\Main\Main\Main")
QV_ESARES("Circuits\Main\Main\Main", 2)
QV_ESAGOAL("Circuits\Main\Main\Main", "Main")
QV_ESASTEP("Circuits\Main\Main\Main", "The First Step", 0, 0)
? QV_ESMAP("MAIN", 5)
? ERRORMESSAGE({1, 0, .F., 2, "BASE", 1081, "Argument error", "", "+"})
? _LSHOWDETAILERROR(.F.), NETERR()
_SETERRORLOGFILE("mine.htm")
H := HTML_ERRORLOG()
HTML_LINETEXT(H, "a line  ")
HTML_LINE(H)
HTML_END(H)
? DEFERROR({5, 0, .T., 2, "BASE", 1340, "Zero divisor", "", "/"}), 1 / 0
DEFERROR({2, 0, .F., 2, "BASE", 1132, "Bound error", "", "array access"})
RETURN NIL
