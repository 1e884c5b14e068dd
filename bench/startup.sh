#!/usr/bin/env bash
# Start-up milestones and memory of the built program under Xvfb, without WebDriver:
#   bench/startup.sh [path/to/tessaline]   (RUNS=7 by default)
set -euo pipefail
cd "$(dirname "$0")/.."
export TESSALINE_BINARY="${1:-${TESSALINE_BINARY:-build/host/tessaline}}"
exec node bench/startup.mjs
