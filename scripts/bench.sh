#!/usr/bin/env bash
# Runs the benchmarks with a throw-away PostgreSQL server (as scripts/test.sh
# starts it). Usage: scripts/bench.sh [benchmark-name] [google-benchmark flags]
# With KORVEL_BENCH_PGDATA=<folder> the server's files are kept there between
# runs (bench_catalogue then reuses its generated PostgreSQL databases).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$root/build}
name=${1:-bench_connection}
shift || true
# CI builds the benchmarks cheaply (KORVEL_BENCH_LIGHT); a run measures them
# built as the programs are (scripts/test.sh builds them again).
cmake -S "$root" -B "$build" -G Ninja -DKORVEL_BENCH_LIGHT=OFF >/dev/null
KORVEL_TEST_COMMAND="$build/bench/$name $*" exec "$root/scripts/test.sh"
