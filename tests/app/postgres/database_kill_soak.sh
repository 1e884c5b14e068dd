#!/usr/bin/env bash
# Two clients save patient files through the office database's store while, KILLS times, the
# server is killed with SIGKILL at a random moment and restarted, and one client (in turn) is
# killed in the middle of its saves and started again. Every save a client acknowledged must be
# there, and every stored file whole.
# Usage: database_kill_soak.sh DRIVER KILLS   (a cluster of its own, fsync on)
set -euo pipefail
driver=$1 kills=$2
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d /tmp/tessaline-soak.XXXXXXXX)
clients=()
finish() {
  for pid in "${clients[@]}"; do kill -9 "$pid" 2>/dev/null || true; done
  bash "$here/cluster.sh" remove "$root"
}
trap finish EXIT
bash "$here/cluster.sh" make "$root" fsync
connection="host=$root port=$(cat "$root/port") user=postgres dbname=postgres"
"$driver" prepare "$connection"

names=(front chair)
start_client() {
  "$driver" save "$connection" "${names[$1]}" >>"$root/${names[$1]}.acks" &
  clients[$1]=$!
}
start_client 0
start_client 1
for ((kill = 1; kill <= kills; kill++)); do
  sleep "0.$((RANDOM % 25 + 5))"
  bash "$here/cluster.sh" kill "$root"
  bash "$here/cluster.sh" start "$root"
  sleep "0.$((RANDOM % 25 + 5))"
  client=$((kill % 2))
  kill -9 "${clients[$client]}"
  wait "${clients[$client]}" 2>/dev/null || true
  start_client "$client"
done
sleep 0.5
for pid in "${clients[@]}"; do kill -9 "$pid"; done
wait 2>/dev/null || true
clients=()

"$driver" check "$connection" "$root/front.acks" "$root/chair.acks"
echo "$kills server kills, $kills client kills"
