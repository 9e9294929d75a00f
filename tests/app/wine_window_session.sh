# Sourced by the tests that run a Windows program's window under Wine: a virtual display with
# openbox (scripts/virtual-display.sh), the prefix given, and Wine's relay trace of the calls named.
#   start_wine_session DIR PREFIX CALLS   display + prefix; CALLS: "fn;fn" traced to stderr ("" none)
#   stop_wine_session                     ends the Wine server of the prefix, then the display
#   relay_calls FILE NAME                 "Call" lines of function NAME in a relay trace
#   relay_string LINE                     the first quoted text of a relay line, unescaped
here_session=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)
# shellcheck source=../../scripts/virtual-display.sh
. "$here_session/../../scripts/virtual-display.sh"

start_wine_session() {
  local dir=$1 prefix=$2 calls=$3
  export WINEPREFIX=$prefix
  # A server left from another session would keep that session's display.
  WINEDEBUG=-all wineserver --kill 2>/dev/null || true
  start_virtual_display "$dir" || return 1
  export WINEDEBUG=-all
  [ -n "$calls" ] || return 0
  # The relay trace shows only these calls, with their text arguments and results.
  wine reg add 'HKCU\Software\Wine\Debug' /v RelayInclude /t REG_SZ /d "$calls" /f >/dev/null 2>&1 || return 1
  export WINEDEBUG=-all,+relay
}

stop_wine_session() {
  [ -n "${WINEPREFIX:-}" ] && WINEDEBUG=-all wineserver --kill 2>/dev/null
  stop_virtual_display
}

relay_calls() { grep -a "Call [A-Za-z0-9_]*\.$2(" "$1"; }
relay_results() { grep -a "Ret  [A-Za-z0-9_]*\.$2()" "$1" | sed 's/.*retval=\([0-9a-f]*\).*/\1/'; }

# The relay trace writes texts in C notation: quotes and backslashes escaped.
relay_string() {
  sed -E 's/^[^"]*"((\\.|[^"\\])*)".*/\1/; s/\\"/"/g; s/\\\\/\\/g' <<<"$1"
}
