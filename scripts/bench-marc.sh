#!/usr/bin/env bash
# Reads one file of 100,000 CNMARC records (made by our writer, back to back,
# so that yaz-marcdump reads it without a complaint) KORVEL_BENCH_PASSES
# times (10) in one process, in two ways that do the same work: every record
# is read from the file, cut out and taken apart into its directory entries,
# indicators and subfields, and nothing is written.
#   ours: bench_marc --read-file, the suite's record-file reader
#         (common/marc/marcfilereader.h) and its directory walk
#   yaz:  yaz-marcdump -i marc -n (each record read and checked, no output)
# The reading's CPU time (user + system) is the process's CPU time on the
# file less its CPU time on an empty file (start-up and exit), each the
# median of KORVEL_BENCH_RUNS runs (5). Fails unless ours is at least four
# times as fast.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$root/build}
count=${KORVEL_BENCH_RECORDS:-100000}
runs=${KORVEL_BENCH_RUNS:-5}
passes=${KORVEL_BENCH_PASSES:-10}
"$root/scripts/install-deps.sh" test
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"${KORVEL_JOBS:-$(nproc)}" --target bench_marc
bench="$build/bench/bench_marc"

work=$(mktemp -d /tmp/korvel-bench-marc.XXXXXX)
trap 'rm -rf "$work"' EXIT
file="$work/records.iso"
empty="$work/empty.iso"
"$bench" --make-file "$file" "$count"
: > "$empty"
bytes=$(stat -c %s "$file")
echo "file: $count records, $bytes bytes, read $passes times a run"
files=()
for _ in $(seq "$passes"); do files+=("$file"); done

# The CPU seconds (user + system) of one run of the command; its output goes
# to $work/out and $work/err.
cpu() {
  local TIMEFORMAT='%3U %3S' t
  t=$( { time "$@" >"$work/out" 2>"$work/err"; } 2>&1 )
  awk '{ print $1 + $2 }' <<<"$t"
}
median() {
  sort -g | awk '{ a[NR] = $1 } END { print (NR % 2) ? a[(NR + 1) / 2] : (a[NR / 2] + a[NR / 2 + 1]) / 2 }'
}
# ours_read/yaz_read <records expected> <file>...
ours_read() {
  local want=$1 n
  shift
  cpu "$bench" --read-file "$@"
  read -r n _ < "$work/out"
  [ "$n" -eq "$want" ] || { echo "our reader read $n of $want records" >&2; exit 1; }
}
yaz_read() {
  local want=$1 got
  shift
  cpu yaz-marcdump -i marc -n -r "$@"
  got=$(sed -n 's/^records read: //p' "$work/err")
  [ "$got" = "$want" ] || { echo "yaz-marcdump read ${got:-no} of $want records" >&2; exit 1; }
}

ours=() ours0=() yaz=() yaz0=()
for _ in $(seq "$runs"); do
  ours+=("$(ours_read $((count * passes)) "${files[@]}")")
  ours0+=("$(ours_read 0 "$empty")")
  yaz+=("$(yaz_read $((count * passes)) "${files[@]}")")
  yaz0+=("$(yaz_read 0 "$empty")")
done
m() { printf '%s\n' "$@" | median; }
ours_s=$(awk -v a="$(m "${ours[@]}")" -v b="$(m "${ours0[@]}")" 'BEGIN { print a - b }')
yaz_s=$(awk -v a="$(m "${yaz[@]}")" -v b="$(m "${yaz0[@]}")" 'BEGIN { print a - b }')

echo "CPU seconds (user + system) of each run, on the file / on an empty file:"
echo "  ours ${ours[*]} / ${ours0[*]}"
echo "  yaz  ${yaz[*]} / ${yaz0[*]}"
printf '%-44s %8s %10s\n' "reading (medians, start-up taken off)" "seconds" "MB/s"
rate() { awk -v b="$bytes" -v p="$passes" -v s="$1" 'BEGIN { print (s > 0 ? b * p / 1e6 / s : 0) }'; }
printf '%-44s %8.3f %10.0f\n' "korvel MarcFileReader + forEachField" "$ours_s" "$(rate "$ours_s")"
printf '%-44s %8.3f %10.0f\n' "yaz-marcdump -i marc -n" "$yaz_s" "$(rate "$yaz_s")"
awk -v a="$ours_s" -v b="$yaz_s" 'BEGIN {
  if (a <= 0) { print "our reading took no measurable time"; exit 0 }
  printf "ratio %.2f (at least 4)\n", b / a; exit !(b >= 4 * a) }'
