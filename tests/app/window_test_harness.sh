# Sourced by the window tests: the tools they need, a work folder, the program under test and
# its display ended on exit, and checks counted.
#   require_tools TOOL...        exits 77 (skipped) unless every tool is installed
#   begin_window_test STOP       makes $work; on exit ends $APP_PID, runs STOP, removes $work
#   check WHAT CMD...            "ok: WHAT" when CMD succeeds, else a failure
#   fail TEXT                    a failure, counted in $failures

require_tools() {
  local tool
  for tool in "$@"; do
    command -v "$tool" >/dev/null || { echo "skipped: $tool is not installed"; exit 77; }
  done
}

begin_window_test() {
  work=$(mktemp -d)
  APP_PID=
  window_test_stop=$1
  trap 'end_window_test' EXIT
}

end_window_test() {
  [ -n "$APP_PID" ] && kill "$APP_PID" 2>/dev/null
  "$window_test_stop"
  rm -rf "$work"
}

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what=$1; shift; if "$@"; then echo "ok: $what"; else fail "$what"; fi; }
