* A resistance registered for a server and reached through the dispatcher by its address.
FUNCTION Main
  calls := 0
  QV_NEWSERVER("S", "Slave", "")
  QV_NEWR("FOO()", "Addr")
  ? "plain:", QV_CALLR("Addr")
  ? "with arguments:", QV_CALLR("Addr(1, 2)")
  ? "case and blanks:", QV_CALLR("  aDDr ")
  ? "unknown address:", QV_CALLR("Nowhere")
  ? "calls:", calls
RETURN NIL

FUNCTION Foo(a, b)
  calls := calls + 1
  ? "FOO", a, b
RETURN IIF(a == NIL, "none", a + b)
