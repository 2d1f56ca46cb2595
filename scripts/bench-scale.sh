#!/usr/bin/env bash
# The benchmarks at the size of a large library, on SQLite and PostgreSQL,
# with one table of every step against its target.
#
#   scripts/bench-scale.sh [size]        (default 1000000 titles)
#
# The data is generated once per size (into KORVEL_BENCH_DIR for SQLite and
# the PostgreSQL server kept in KORVEL_BENCH_PGDATA; both default to folders
# under the user's cache folder) and reused by later runs. The PostgreSQL
# server is the throw-away server of scripts/test.sh on its port
# (KORVEL_TEST_PG_PORT), with its files kept in KORVEL_BENCH_PGDATA and the
# settings of KORVEL_TEST_PG_OPTIONS (default: 1 GB of shared buffers).
# KORVEL_BENCH_SCALE names the benchmark programs to run (default below);
# the JSON results and the programs' output go to KORVEL_BENCH_OUT
# (default <build>/bench-scale-<size>). KORVEL_BENCH_FLAGS replaces the
# flags given to every program (default --benchmark_min_time=3).
#
# Each row: the database, the step, its target, the median and 95th
# percentile of its calls, the ratio of the median to the bare statements
# of the same work (where the case measures them), the one-minute load of
# the machine when the program started, the processors it ran on (cpus),
# the machine's speed (ref: the milliseconds of a fixed piece of work, a
# Python loop, on those processors, before and after it), and the verdict
# (ok / MISSED; none for a step without a target). A virtual machine's
# processors do not all run at one speed: its host lends some of them to
# others at times, and those run the same work up to 1.8 times slower. So
# each program runs twice (KORVEL_BENCH_PINNING=both, the default):
# "fastest", the program and the PostgreSQL server on the processors within
# 1.2 times the fastest as timed just before (KORVEL_BENCH_CPUS names them
# instead), and "all", on every processor as a library's desk runs it;
# "pinned" or "unpinned" runs one of them. A step is read from the
# benchmark's user counters median_ms, p95_ms, slowest_ms, bare_ms, the
# target of the measure it names (target_ms: the median, target_p95_ms: the
# 95th percentile) and, where given, target_ratio (the median's limit in
# times bare), target_slowest_ratio (the slowest run's: a list read to its
# end, any run), target_mb with anon_mb or peak_mb (memory), and
# cpu_median_ms (the processor time of a program's start, shown after its
# memory); a counter that is missing leaves its column empty. The steps
# every run must cover (the search shapes, the lists read to their end, the
# finder's window) are listed below: one that a program which ran did not
# report is a row of its own, MISSING.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$root/build}
cache=${XDG_CACHE_HOME:-$HOME/.cache}/korvel-bench

if [ "${1:-}" != "--run" ]; then
  size=${1:-1000000}
  export KORVEL_BENCH_DIR=${KORVEL_BENCH_DIR:-$cache/sqlite}
  # The server runs as postgres, which cannot enter root's home: root keeps
  # the server's files under /var/tmp.
  pgcache=$cache/pg
  [ "$(id -u)" -eq 0 ] && pgcache=/var/tmp/korvel-bench/pg
  export KORVEL_BENCH_PGDATA=${KORVEL_BENCH_PGDATA:-$pgcache}
  mkdir -p "$KORVEL_BENCH_DIR" "$KORVEL_BENCH_PGDATA"
  # The server as a library of this size would set it up (INSTALL.md,
  # "Databases"): a quarter of a 4 GB server's memory for its buffers, so
  # that the catalogue (its table 210 MB, 730 MB with its indexes, at
  # 1,000,000 titles) is read from them, not from the system's file cache
  # through the default 128 MB.
  export KORVEL_TEST_PG_OPTIONS=${KORVEL_TEST_PG_OPTIONS:--c shared_buffers=1GB}
  # scripts/test.sh builds, starts the server and runs the second half.
  KORVEL_TEST_COMMAND="bash $root/scripts/bench-scale.sh --run $size" exec "$root/scripts/test.sh"
fi

size=$2
benches=${KORVEL_BENCH_SCALE:-bench_catalogue bench_desk bench_search bench_periodreports bench_circstat bench_programstart}
out=${KORVEL_BENCH_OUT:-$build/bench-scale-$size}
mkdir -p "$out"
load() { cut -d' ' -f1 /proc/loadavg; }
# The machine's speed: a fixed piece of work, in milliseconds, on the
# processors $1.
ref() {
  taskset -c "$1" python3 -c 'import time
t = time.perf_counter()
s = 0
for i in range(5000000):
    s += i * i
print(round((time.perf_counter() - t) * 1000))'
}
# The processors to run on: KORVEL_BENCH_CPUS, else those whose work takes
# at most 1.2 times that of the fastest now.
fastest() {
  case ${KORVEL_BENCH_CPUS:-} in
    all) echo "0-$(($(nproc --all) - 1))"; return ;;
    ?*) echo "$KORVEL_BENCH_CPUS"; return ;;
  esac
  local times=() cpu
  for cpu in $(seq 0 $(($(nproc --all) - 1))); do
    times+=("$cpu:$(ref "$cpu")")
  done
  printf '%s\n' "${times[@]}" | python3 -c 'import sys
t = dict(l.strip().split(":") for l in sys.stdin if l.strip())
best = min(int(v) for v in t.values())
print(",".join(c for c, v in t.items() if int(v) <= best * 1.2))'
}
# Puts the PostgreSQL server (every process of it, and those it starts
# later) on the processors $1.
pin_server() {
  local pm
  pm=$(head -n 1 "$KORVEL_BENCH_PGDATA/data/postmaster.pid" 2>/dev/null) || return 0
  for p in $pm $(pgrep -P "$pm"); do taskset -a -p -c "$1" "$p" >/dev/null 2>&1 || true; done
}

every="0-$(($(nproc --all) - 1))"
case ${KORVEL_BENCH_PINNING:-both} in
  pinned) pinnings=fastest ;;
  unpinned) pinnings=all ;;
  *) pinnings="fastest all" ;;
esac
echo "bench-scale: $size titles; SQLite in $KORVEL_BENCH_DIR, PostgreSQL in $KORVEL_BENCH_PGDATA; results in $out"
echo "start: $(date '+%Y-%m-%d %H:%M'), $(uptime)"
for b in $benches; do
  [ -x "$build/bench/$b" ] || { echo "bench-scale: no $build/bench/$b, left out" >&2; continue; }
  if [ "$b" = bench_programstart ]; then
    dbs=none
  else
    dbs="sqlite postgres"
  fi
  for db in $dbs; do
    # The loan statistics run on 5,000,000 loans, the size a large library
    # has beside its 1,000,000 titles: their history fills fifty loans for
    # every three titles, so their size is three tenths of the titles.
    n=$size
    case $b in bench_periodreports | bench_circstat) n=$((size * 3 / 10)) ;; esac
    args=()
    [ "$db" != none ] && args=(--db "$db" --size "$n")
    # Generated once; a later run finds the data and goes on at once.
    if [ "$db" != none ]; then
      echo "generating $b on $db (load $(load))..."
      "$build/bench/$b" "${args[@]}" --generate >"$out/$b-$db.generate.log" 2>&1 \
        || { echo "bench-scale: generating $b on $db failed, see $out/$b-$db.generate.log" >&2; continue; }
      grep '^filled ' "$out/$b-$db.generate.log" | sed "s/^/  $db: /" || true
    fi
    for pinning in $pinnings; do
      name=$b-$db-$pinning
      echo "running $b on $db, $pinning processors (load $(load))..."
      printf '%s\n' "$(load)" >"$out/$name.load"
      if [ "$pinning" = fastest ]; then cpus=$(fastest); else cpus=$every; fi
      pin_server "$cpus"
      before=$(ref "$cpus")
      echo "  on processors $cpus"
      taskset -c "$cpus" "$build/bench/$b" "${args[@]}" ${KORVEL_BENCH_FLAGS:---benchmark_min_time=3} \
        --benchmark_out="$out/$name.json" --benchmark_out_format=json \
        >"$out/$name.log" 2>&1 || echo "bench-scale: $b on $db failed, see $out/$name.log" >&2
      printf '%s-%s\n' "$before" "$(ref "$cpus")" >"$out/$name.ref"
    done
  done
done
echo "end: $(date '+%Y-%m-%d %H:%M'), $(uptime)"

python3 - "$out" <<'PY'
import glob, json, os, sys

out = sys.argv[1]
# The steps a run must cover, by program: every shape of the catalogue
# search's first screen, the finder and the per-reader window read to
# their end.
required = {
    "bench_search": ["search_title_1char", "search_title_2chars", "search_title_fragment", "search_isbn_whole",
                     "search_publisher_long_many", "search_class_busy", "search_title_wildcard",
                     "search_title_wildcard_no_hit", "search_title_1char_by_bookname",
                     "search_title_fragment_by_bookname", "search_whole_by_bookname",
                     "search_combined_title3_and_author2", "search_combined_title2_and_author2",
                     "search_combined_title1_and_author1", "search_combined_title1_or_author2",
                     "search_combined_title2_and_author1_by_bookname_desc",
                     "search_combined_title2_and_author1_by_bookname_asc", "search_isbn_prefix_most",
                     "search_publisher_full_list"]
                    + ["search_publisher_2chars_by_%s%s" % (k, d)
                       for k in ("bookname", "author", "isbn", "classcode", "publisher", "catatime")
                       for d in ("", "_desc")],
    "bench_catalogue": ["finder_title", "precatalogue_title", "precatalogue_title_common_pair",
                        "finder_title_to_end_稿", "finder_title_to_end_论", "finder_window_to_end_论"],
    "bench_periodreports": ["YearPerReaderWindowToLastRow", "YearPerReaderWindowJumps"],
}
rows = []
seen = {}
for path in sorted(glob.glob(os.path.join(out, "*.json"))):
    name = os.path.basename(path)[:-5]
    run, _, pinning = name.rpartition("-")
    program, _, db = run.rpartition("-")
    if pinning not in ("fastest", "all"):
        continue
    try:
        with open(path) as f:
            data = json.load(f)
    except (OSError, ValueError):
        continue
    def side(suffix):
        try:
            with open(os.path.join(out, name + suffix)) as f:
                return f.read().strip()
        except OSError:
            return ""
    machine = (side(".load"), pinning, side(".ref"))
    for b in data.get("benchmarks", []):
        if b.get("run_type", "iteration") != "iteration" or b.get("aggregate_name"):
            continue
        # The step without the library's suffixes ("/real_time", "/min_time:2.000").
        b["step"] = b["name"].split("/")[0]
        rows.append((db, program, b, machine))
        seen.setdefault((program, db, pinning), set()).add(b["step"])
    seen.setdefault((program, db, pinning), set())

def num(b, key):
    v = b.get(key)
    return float(v) if isinstance(v, (int, float)) else None

def ms(v):
    return "" if v is None else ("%.3g" % v if v < 10 else "%.0f" % v)

header = ("database", "step", "target", "median ms", "p95 ms", "ratio", "load", "cpus", "ref ms", "verdict")
table = []
for db, program, b, machine in rows:
    if b.get("error_occurred"):
        table.append((db, b["step"], "", "", "", "", *machine, "ERROR: " + str(b.get("error_message", ""))[:60]))
        continue
    median, p95, bare = num(b, "median_ms"), num(b, "p95_ms"), num(b, "bare_ms")
    target, target_ratio, target_mb = num(b, "target_ms"), num(b, "target_ratio"), num(b, "target_mb")
    target_p95, target_slowest = num(b, "target_p95_ms"), num(b, "target_slowest_ratio")
    slowest = num(b, "slowest_ms")
    memory = num(b, "anon_mb") if num(b, "anon_mb") is not None else num(b, "peak_mb")
    ratio = median / bare if median is not None and bare else None
    slowest_ratio = slowest / bare if slowest is not None and bare else None
    wanted, verdicts = [], []
    if target is not None:
        wanted.append("< %s ms" % ms(target))
        if median is not None:
            verdicts.append(median < target)
    if target_p95 is not None:
        wanted.append("p95 < %s ms" % ms(target_p95))
        if p95 is not None:
            verdicts.append(p95 < target_p95)
    if target_ratio is not None:
        wanted.append("<= %.1fx bare" % target_ratio)
        if ratio is not None:
            verdicts.append(ratio <= target_ratio)
    if target_slowest is not None:
        wanted.append("slowest <= %.1fx bare" % target_slowest)
        if slowest_ratio is not None:
            verdicts.append(slowest_ratio <= target_slowest)
    if target_mb is not None:
        wanted.append("< %.0f MB" % target_mb)
        if memory is not None:
            verdicts.append(memory < target_mb)
    shown_ratio = "" if ratio is None else "%.2f" % ratio
    if slowest_ratio is not None and target_slowest is not None:
        shown_ratio += ("; " if shown_ratio else "") + "slowest %.2f" % slowest_ratio
    if memory is not None and target_mb is not None:
        shown_ratio += ("; " if shown_ratio else "") + "%.0f MB" % memory
    if num(b, "cpu_median_ms") is not None:
        shown_ratio += ("; " if shown_ratio else "") + "cpu %s ms" % ms(num(b, "cpu_median_ms"))
    verdict = "" if not wanted else ("ok" if verdicts and all(verdicts) else "MISSED" if verdicts else "?")
    table.append((db, b["step"], ", ".join(wanted), ms(median), ms(p95), shown_ratio, *machine, verdict))

for (program, db, pinning), steps in sorted(seen.items()):
    for step in required.get(program, []):
        if step not in steps:
            table.append((db, step, "", "", "", "", "", pinning, "", "MISSING (%s)" % program))

def render(header, table):
    widths = [max(len(str(r[i])) for r in [header] + table) for i in range(len(header))]
    line = lambda r: " | ".join(str(c).ljust(w) for c, w in zip(r, widths)).rstrip()
    return "\n".join([line(header), "-|-".join("-" * w for w in widths)] + [line(r) for r in table])

full = render(header, table)
with open(os.path.join(out, "table.txt"), "w") as f:
    f.write(full + "\n")
print(full)

# The summary: one row a step, the measure its target names (the median
# where it names none) on each database and set of processors, with its
# verdict; and the load and speed each program met.
runs = [(db, pinning) for db in ("sqlite", "postgres", "none") for pinning in ("fastest", "all")
        if any(r[0] == db and r[7] == pinning for r in table)]
steps, cells, targets = [], {}, {}
for r in table:
    db, step, wanted, median, p95, ratio, load, pinning, ref, verdict = r
    if step not in targets:
        steps.append(step)
        targets[step] = wanted
    targets[step] = targets[step] or wanted
    if verdict.startswith(("MISSING", "ERROR")):
        shown = verdict.split(" ")[0]
    else:
        shown = p95 if "p95" in wanted and not wanted.startswith("<") else median
        if "bare" in wanted or "MB" in wanted:
            shown = ratio if shown == "" else "%s (%s)" % (shown, ratio)
        if verdict == "MISSED":
            shown += " MISSED"
    cells[(step, db, pinning)] = shown
summary_header = ("step", "target") + tuple("%s %s" % run for run in runs)
summary = [(step, targets[step]) + tuple(cells.get((step, db, pinning), "") for db, pinning in runs) for step in steps]
print()
print(render(summary_header, summary))
print()
seen_runs = {}
for db, program, b, machine in rows:
    seen_runs.setdefault((program, db, machine[1]), machine)
for (program, db, pinning), (load, _, ref) in sorted(seen_runs.items()):
    print("%s on %s, %s processors: load %s, ref ms %s" % (program, db, pinning, load, ref))
PY
