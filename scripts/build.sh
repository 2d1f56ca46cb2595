#!/usr/bin/env bash
# Configures and builds the suite, tests and benchmarks included, into build/
# (or $KORVEL_BUILD_DIR; scripts/start.sh builds the programs alone there).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$root/build}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=ON -DKORVEL_BENCH=ON >/dev/null
cmake --build "$build" -j"${KORVEL_JOBS:-$(nproc)}"
