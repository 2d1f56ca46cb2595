#!/usr/bin/env bash
# Reads one file of 100,000 CNMARC records (made by our writer) with our
# ISO 2709 reader and with yaz-marcdump converting it to MARCXML, and prints
# records/s side by side (best of three runs each). Fails when our reader
# is the slower one.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$root/build}
count=${KORVEL_BENCH_RECORDS:-100000}
"$root/scripts/install-deps.sh"
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" -j"$(nproc)" --target bench_marc
bench="$build/bench/bench_marc"

work=$(mktemp -d /tmp/korvel-bench-marc.XXXXXX)
trap 'rm -rf "$work"' EXIT
file="$work/records.iso"
"$bench" --make-file "$file" "$count"
echo "file: $count records, $(stat -c %s "$file") bytes"

best_ours=0
for _ in 1 2 3; do
  read -r n _secs rate < <("$bench" --read-file "$file")
  [ "$n" -eq "$count" ] || { echo "our reader read $n of $count records" >&2; exit 1; }
  best_ours=$(awk -v a="$best_ours" -v b="$rate" 'BEGIN { print (b > a ? b : a) }')
done

best_yaz=0
for _ in 1 2 3; do
  start=$(date +%s.%N)
  yaz-marcdump -i marc -o marcxml "$file" > "$work/out.xml" 2>/dev/null || true
  end=$(date +%s.%N)
  got=$(grep -c '<record' "$work/out.xml" || true)
  [ "$got" -eq "$count" ] || { echo "yaz-marcdump read $got of $count records" >&2; exit 1; }
  rate=$(awk -v n="$count" -v s="$start" -v e="$end" 'BEGIN { printf "%.0f", n / (e - s) }')
  best_yaz=$(awk -v a="$best_yaz" -v b="$rate" 'BEGIN { print (b > a ? b : a) }')
done

printf '%-36s %12s\n' "reader" "records/s"
printf '%-36s %12.0f\n' "korvel::marc::readRecord" "$best_ours"
printf '%-36s %12.0f\n' "yaz-marcdump -i marc -o marcxml" "$best_yaz"
awk -v a="$best_ours" -v b="$best_yaz" 'BEGIN { printf "ratio %.2f\n", a / b; exit !(a >= b) }'
