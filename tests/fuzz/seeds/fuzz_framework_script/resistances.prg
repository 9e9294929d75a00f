* Servers, resistances, the idle list and waiting.
FUNCTION MAIN
QV_NEWSERVER("Hello", "Slave", "")
QV_NEWR("GREET()", "Greeting")
QV_NEWR("TICK()", "Idle")
QV_ADDRES("Idle")
? QV_CALLR("Greeting('world')"), QV_CALLR(" greeting ('you') "), QV_GRFUNC("Greeting")
QV_DOEVENTS()
QV_SLEEPT("0.02")
? QV_SERNAME(), QV_SERTYPE(), QV_SEREIGEN(), LEN(QV_RESISTANCES), TICKS
QV_NEWSERVER("Other", "NETWORK", "E2")
? QV_CALLR("Greeting"), QV_AS
RETURN NIL

FUNCTION GREET(who)
RETURN "Hello, " + who

FUNCTION TICK
TICKS := IIF(VALTYPE(TICKS) == "N", TICKS + 1, 1)
RETURN NIL
