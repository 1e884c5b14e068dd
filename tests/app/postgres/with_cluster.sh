#!/usr/bin/env bash
# Runs a command with a private PostgreSQL cluster made, started and removed around it.
# The command finds it in TESSALINE_TEST_CLUSTER (its folder, also the socket folder),
# TESSALINE_TEST_PGPORT and TESSALINE_TEST_CLUSTER_SCRIPT (cluster.sh, to stop or kill it).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)
root=$(mktemp -d /tmp/tessaline-pg.XXXXXXXX)
trap 'bash "$here/cluster.sh" remove "$root"' EXIT
bash "$here/cluster.sh" make "$root" ${CLUSTER_FSYNC:-}
export TESSALINE_TEST_CLUSTER=$root
TESSALINE_TEST_PGPORT=$(cat "$root/port")
export TESSALINE_TEST_PGPORT
export TESSALINE_TEST_CLUSTER_SCRIPT=$here/cluster.sh
"$@"
