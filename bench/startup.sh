#!/usr/bin/env bash
# Start-up time and memory of the built program under Xvfb: bench/startup.sh [path/to/tessaline]
set -euo pipefail
cd "$(dirname "$0")/.."
export TESSALINE_BINARY="${1:-${TESSALINE_BINARY:-build/host/tessaline}}"
exec node bench/startup.mjs
