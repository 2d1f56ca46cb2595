#!/usr/bin/env bash
# What CI runs (.ci/run), one step after another, with the wall-clock time and
# the CPU time (of the step's processes) of each step, and a table of them at
# the end: apt installs, source checks, the fuzz targets' build and their run
# (60 seconds each, one target a core at a time), the build of the programs, tests and benchmarks (the
# benchmarks only compiled, cheaply), every test on SQLite and PostgreSQL,
# and the Debian package (made in the same build folder, installed, started
# offscreen, removed). A step that fails ends the run with its exit status
# after the table of the steps so far, which names it.
# The variables of scripts/test.sh (KORVEL_BUILD_DIR, KORVEL_TEST_PG_PORT,
# KORVEL_JOBS) apply.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$root/build}
fuzz_seconds=${KORVEL_FUZZ_SECONDS:-60}

# The user + system seconds of this shell's finished children so far, in
# $cpu (bash's `times`, second line; it must run in this shell, not in a
# subshell of its own).
timesfile=$(mktemp)
# ccache writes the result of every compile of a step to the step's own log
# (the shared statistics stay as they are): the step's line says how many
# compiles came from the cache and names those that did not.
statsdir=$(mktemp -d)
trap 'rm -f "$timesfile"; rm -rf "$statsdir"' EXIT
cpu_now() {
  times > "$timesfile"
  cpu=$(tail -n 1 "$timesfile" | awk '{
    n = 0
    for (i = 1; i <= 2; i++) { split($i, p, "m"); sub("s", "", p[2]); n += p[1] * 60 + p[2] }
    printf "%.1f", n }')
}
report=()
step() {
  local name=$1
  shift
  local start cpu0 wall used
  start=$(date +%s.%N)
  cpu_now
  cpu0=$cpu
  echo "== $name: $*"
  local rc=0
  CCACHE_STATSLOG=$statsdir/$name "$@" || rc=$?
  wall=$(awk -v a="$start" -v b="$(date +%s.%N)" 'BEGIN { printf "%.1f", b - a }')
  cpu_now
  used=$(awk -v a="$cpu0" -v b="$cpu" 'BEGIN { printf "%.1f", b - a }')
  cached=""
  if [ -s "$statsdir/$name" ]; then
    cached=$(awk '
      function done_one() { if (file != "") { n++; if (hit) h++; else missed[++m] = file } }
      /^# / { done_one(); file = substr($0, 3); hit = 0; next }
      /^(direct|preprocessed)_cache_hit$/ { hit = 1 }
      END {
        done_one()
        printf "%d of %d compiles from ccache", h, n
        for (i = 1; i <= m && i <= 10; i++) printf "%s%s", (i == 1 ? "; missed: " : ", "), missed[i]
        if (m > 10) printf " and %d more", m - 10
      }' "$statsdir/$name")
    echo "== $name: $cached"
  fi
  echo "== $name: ${wall} s wall, ${used} CPU-s"
  report+=("$(printf '%-12s %9s s %10s CPU-s  %s' "$name" "$wall" "$used" "${cached%%;*}")")
  if [ "$rc" -ne 0 ]; then
    report+=("$(printf '%-12s failed with exit status %d; the steps after it did not run' "$name" "$rc")")
    summary
    exit "$rc"
  fi
}
summary() {
  echo
  echo "CI steps on $(nproc) CPUs ($(date -u '+%Y-%m-%d %H:%M UTC'); load $(cut -d ' ' -f 1-3 /proc/loadavg))"
  printf '%s\n' "${report[@]}"
  awk -v a="$total_start" -v b="$(date +%s.%N)" 'BEGIN { printf "total        %9.1f s\n", b - a }'
}
total_start=$(date +%s.%N)

# The apt installs first: the source checks need python3, which a fresh
# machine may not have.
step apt bash "$root/scripts/install-deps.sh" ci
step checks bash "$root/scripts/check-sources.sh"
# The package check's fresh Debian root, made beside the build when this
# machine has none cached yet (debootstrap: some five minutes of downloads
# and unpacking that need little CPU); the package step waits for it.
root_log=$(mktemp)
root_pid=""
if [ "$(id -u)" -eq 0 ]; then
  bash "$root/scripts/package-check.sh" --root-only >"$root_log" 2>&1 &
  root_pid=$!
fi
trap 'rm -f "$timesfile" "$root_log"; rm -rf "$statsdir"; [ -z "$root_pid" ] || kill "$root_pid" 2>/dev/null || true' EXIT
package_step() {
  if [ -n "$root_pid" ]; then
    local rc=0
    wait "$root_pid" || rc=$?
    root_pid=""
    sed 's/^/   /' "$root_log"
    # The check makes the root itself when this failed, and says why it cannot.
    [ $rc -eq 0 ] || echo "== package: the Debian root made beside the build failed ($rc); the check makes it again"
  fi
  KORVEL_PACKAGE_BUILD_DIR="$build" bash "$root/scripts/package-check.sh"
}
step fuzz-build bash "$root/scripts/fuzz.sh" 0
step fuzz-run bash "$root/scripts/fuzz.sh" "$fuzz_seconds"
step configure cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DKORVEL_BENCH_LIGHT=ON
step build bash "$root/scripts/build.sh"
step tests bash "$root/scripts/test.sh"
step package package_step

summary
