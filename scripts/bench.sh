#!/usr/bin/env bash
# Runs the benchmarks with a throw-away PostgreSQL server (as scripts/test.sh
# starts it). Usage: scripts/bench.sh [benchmark-name] [google-benchmark flags]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$root/build}
name=${1:-bench_connection}
shift || true
KORVEL_TEST_COMMAND="$build/bench/$name $*" exec "$root/scripts/test.sh"
