#!/usr/bin/env bash
# Runs a Windows program under Wine, headless, in the given prefix: wine-run.sh PREFIX PROGRAM ARGS...
# The Wine server is started first and lingers a minute after the last program: a server that a
# program starts itself holds the caller's output open for seconds after the program ended.
set -euo pipefail
export WINEPREFIX=$1
shift
# UTF-8 file names and arguments reach the program as the same text.
export LC_ALL=C.UTF-8
export WINEDEBUG=${WINEDEBUG:--all} WINEDLLOVERRIDES=${WINEDLLOVERRIDES:-mscoree,mshtml=} DISPLAY=
if ! wineserver -k0 2>/dev/null; then
  mkdir -p "$WINEPREFIX"
  (
    flock 9
    if ! wineserver -k0 2>/dev/null; then
      wineserver -p60 </dev/null >/dev/null 2>&1
      wine cmd /c exit </dev/null >/dev/null 2>&1 || true
    fi
  ) 9>"$WINEPREFIX.lock"
fi
exec wine "$@"
