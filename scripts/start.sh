#!/usr/bin/env bash
# Installs what building and running the programs needs (install-deps.sh
# run), builds the programs (not the tests or the benchmarks) and starts the
# launcher. On the first start (no connection
# setting yet) it creates the embedded SQLite database in the user's data
# folder (~/.local/share/Korvel/korvel.db) and stores the connection setting
# for it, as the connection dialog would; an existing setting is left as it is.
set -euo pipefail
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
  echo "start.sh: no desktop session (neither DISPLAY nor WAYLAND_DISPLAY is set); the suite's windows need one." >&2
  exit 1
fi
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh" run
# The tests and benchmarks are left out here (their libraries are the test
# command's); scripts/build.sh puts them back into the same folder.
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_TESTS=OFF -DKORVEL_BENCH=OFF >/dev/null
cmake --build "$build" -j"$(nproc)" --target korvel_programs
"$build/bin/Korvel" --setup-embedded
exec "$build/bin/Korvel"
