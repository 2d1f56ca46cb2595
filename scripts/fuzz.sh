#!/usr/bin/env bash
# Builds the libFuzzer target of the MARC reader and card builder with clang
# (AddressSanitizer) in its own build folder and runs it for a while on the
# seed corpus. Usage: scripts/fuzz.sh [seconds, default 60]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVEL_FUZZ=ON -DKORVEL_TESTS=OFF -DKORVEL_BENCH=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address" >/dev/null
cmake --build "$build" -j"${KORVEL_JOBS:-$(nproc)}" --target fuzz_marc
# New inputs go to a scratch corpus; the seeds in fuzz/corpus stay as they are.
scratch=$(mktemp -d /tmp/korvel-fuzz.XXXXXX)
trap 'rm -rf "$scratch"' EXIT
cd "$build/fuzz"
ASAN_OPTIONS=detect_leaks=0 ./fuzz_marc -max_total_time="$seconds" -max_len=8192 -timeout=10 \
  "$scratch" "$root/fuzz/corpus"
