#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer) in their own
# build folder and runs each for a while on the seed corpus: the MARC reader
# and card builder (fuzz_marc), the MARC and OPAC record classes
# (fuzz_marcxml), the MARC editor's parse and rebuild (fuzz_marceditor), the record-file reader and copy-cataloguing mapping (fuzz_recordfile). Usage: scripts/fuzz.sh [seconds per target, default 60; 0 only builds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
"$root/scripts/install-deps.sh"
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVEL_FUZZ=ON -DKORVEL_TESTS=OFF -DKORVEL_BENCH=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address" >/dev/null
targets="fuzz_marc fuzz_marcxml fuzz_marceditor fuzz_recordfile"
cmake --build "$build" -j"${KORVEL_JOBS:-$(nproc)}" --target $targets
[ "$seconds" -eq 0 ] && exit 0
cd "$build/fuzz"
for target in $targets; do
  # New inputs go to a scratch corpus; the seeds in fuzz/corpus stay as they are.
  scratch=$(mktemp -d /tmp/korvel-fuzz.XXXXXX)
  ASAN_OPTIONS=detect_leaks=0 "./$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    "$scratch" "$root/fuzz/corpus" || { rm -rf "$scratch"; exit 1; }
  rm -rf "$scratch"
done
