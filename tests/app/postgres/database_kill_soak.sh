#!/usr/bin/env bash
# Two clients save patient files through the office database's store while the server is killed
# with SIGKILL at random moments, KILLS times, and restarted; then each client is killed in the
# middle of its saves. Every save a client acknowledged must be there, and every stored file whole.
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

for client in front chair; do
  "$driver" save "$connection" "$client" >"$root/$client.acks" &
  clients+=($!)
done
for ((kill = 1; kill <= kills; kill++)); do
  sleep "0.$((RANDOM % 25 + 5))"
  bash "$here/cluster.sh" kill "$root"
  bash "$here/cluster.sh" start "$root"
done
sleep 0.5
for pid in "${clients[@]}"; do kill -9 "$pid"; done
wait 2>/dev/null || true
clients=()

"$driver" check "$connection" "$root/front.acks" "$root/chair.acks"
echo "$kills server kills"
