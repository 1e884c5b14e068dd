#!/usr/bin/env bash
# Kills the save driver with SIGKILL at random moments, KILLS times, and after every kill checks
# that settings.json and the patient file are whole JSON holding at least the last save the driver
# printed. Each start of the driver removes what the previous kill left half written.
# Usage: kill_soak.sh DRIVER KILLS
set -euo pipefail
driver=$1 kills=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
data=$work/data
patient=$data/submissions/consent_form_ada-lovelace_2024-03-05.json

# The last count the driver printed for a store; nothing when a kill came before its first save.
last_count() { { grep "^$1 " "$work/out" || true; } | tail -n 1 | cut -d' ' -f2; }
stored_count() {
  python3 -c 'import json, sys; d = json.load(open(sys.argv[1])); print(d[sys.argv[2]]["count"])' "$1" "$2"
}

for ((kill = 1; kill <= kills; kill++)); do
  "$driver" "$data" >"$work/out" &
  pid=$!
  sleep "0.0$((RANDOM % 90 + 10))"
  kill -9 "$pid"
  wait "$pid" 2>/dev/null || true

  acknowledged=$(last_count settings)
  if [[ -n $acknowledged ]]; then
    stored=$(stored_count "$data/settings.json" settings) || { echo "kill $kill: settings.json is not whole"; exit 1; }
    ((stored >= acknowledged)) || { echo "kill $kill: settings hold $stored, $acknowledged was acknowledged"; exit 1; }
  fi
  acknowledged=$(last_count patient)
  if [[ -n $acknowledged ]]; then
    stored=$(stored_count "$patient" data) || { echo "kill $kill: the patient file is not whole"; exit 1; }
    ((stored >= acknowledged)) || { echo "kill $kill: the patient file holds $stored, $acknowledged was acknowledged"; exit 1; }
  fi
done

echo "$kills kills: every file whole and holding at least the last acknowledged save"
