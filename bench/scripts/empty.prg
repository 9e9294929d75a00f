// Start-up reference: does nothing.
FUNCTION Main
RETURN NIL
