#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer) in their own
# build folder and runs each for a while on the seed corpus: the MARC reader
# and card builder (fuzz_marc), the MARC and OPAC record classes
# (fuzz_marcxml), the MARC editor's parse and rebuild (fuzz_marceditor), the
# record-file reader and copy-cataloguing mapping (fuzz_recordfile), as many
# targets at a time as there are cores ($KORVEL_JOBS).
# Usage: scripts/fuzz.sh [seconds per target, default 60; 0 only builds]
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_FUZZ_BUILD_DIR:-$root/build-fuzz}
seconds=${1:-60}
"$root/scripts/install-deps.sh" ci
# Without precompiled headers: clang's own (one a target, as it refuses a
# shared one) saved nothing here, and clang is given their paths behind
# -Xclang, which ccache cannot make relative, so no other checkout would hit
# the cache with them.
CC=clang CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
  -DKORVEL_FUZZ=ON -DKORVEL_TESTS=OFF -DKORVEL_BENCH=OFF -DKORVEL_PCH=OFF \
  -DCMAKE_C_FLAGS="-fsanitize=fuzzer-no-link,address" \
  -DCMAKE_CXX_FLAGS="-fsanitize=fuzzer-no-link,address" >/dev/null
targets="fuzz_marc fuzz_marcxml fuzz_marceditor fuzz_recordfile"
cmake --build "$build" -j"${KORVEL_JOBS:-$(nproc)}" --target $targets
[ "$seconds" -eq 0 ] && exit 0
# The targets run side by side, as many at a time as there are jobs (one a
# core), each for the whole time given: on two cores the four take twice the
# time of one, not four times. Each writes to a log of its own, shown when
# the target fails; the others finish their run.
cd "$build/fuzz"
slots=${KORVEL_JOBS:-$(nproc)}
logs=$(mktemp -d /tmp/korvel-fuzz-logs.XXXXXX)
trap 'rm -rf "$logs"' EXIT
fuzz_one() {
  local target=$1 scratch status=0
  # New inputs go to a scratch corpus; the seeds in fuzz/corpus stay as they are.
  scratch=$(mktemp -d /tmp/korvel-fuzz.XXXXXX)
  ASAN_OPTIONS=detect_leaks=0 "./$target" -max_total_time="$seconds" -max_len=8192 -timeout=10 \
    "$scratch" "$root/fuzz/corpus" >"$logs/$target" 2>&1 || status=$?
  rm -rf "$scratch"
  if [ "$status" -ne 0 ]; then
    cat "$logs/$target" >&2
    echo "fuzz: $target failed (exit $status)" >&2
    echo "$target" >>"$logs/failed"
  else
    echo "fuzz: $target: $(grep -m 1 '^Done ' "$logs/$target" || echo 'finished')"
  fi
}
for target in $targets; do
  while [ "$(jobs -rp | wc -l)" -ge "$slots" ]; do wait -n || true; done
  fuzz_one "$target" &
done
wait
if [ -s "$logs/failed" ]; then
  echo "fuzz: failed: $(tr '\n' ' ' <"$logs/failed")" >&2
  exit 1
fi
