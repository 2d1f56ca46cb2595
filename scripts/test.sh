#!/usr/bin/env bash
# Installs what building, running and testing need (install-deps.sh test),
# checks the sources, builds, starts a throw-away PostgreSQL server on
# loopback, runs every test on SQLite and on PostgreSQL, and stops the server.
# The installs come first: the source checks need python3, which a fresh
# Debian may not have.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh" test
bash "$root/scripts/check-sources.sh"
bash "$root/scripts/build.sh"

pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
port=${KORVEL_TEST_PG_PORT:-54329}
# KORVEL_TEST_PG_OPTIONS: more settings of the server ("-c name=value ...").
# KORVEL_BENCH_PGDATA (scripts/bench.sh): keep the server's files in that
# folder between runs, so generated benchmark databases are reused.
keep=${KORVEL_BENCH_PGDATA:-}
if [ -n "$keep" ]; then
  pgdir=$keep
  mkdir -p "$pgdir"
else
  pgdir=$(mktemp -d /tmp/korvel-pg.XXXXXX)
fi
fresh=1
[ -d "$pgdir/data" ] && fresh=0
chmod 755 "$pgdir"
run_pg() {
  if [ "$(id -u)" -eq 0 ]; then runuser -u postgres -- "$@"; else "$@"; fi
}
[ "$(id -u)" -eq 0 ] && chown postgres "$pgdir"
stop_pg() {
  if [ -n "$keep" ]; then
    run_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m fast stop >/dev/null 2>&1 || true
  else
    run_pg "$pgbin/pg_ctl" -D "$pgdir/data" -m immediate stop >/dev/null 2>&1 || true
    rm -rf "$pgdir"
  fi
}
trap stop_pg EXIT
if [ "$fresh" -eq 1 ]; then
  printf '%s\n' 'korvel-admin' > "$pgdir/pw"
  [ "$(id -u)" -eq 0 ] && chown postgres "$pgdir/pw"
  run_pg "$pgbin/initdb" -D "$pgdir/data" -U postgres --auth=scram-sha-256 --pwfile="$pgdir/pw" \
    -E UTF8 --locale=C.UTF-8 >/dev/null
fi
# The port lies in the range the system hands out to outgoing connections:
# one that has just used it as its own end holds it for a minute after it
# closes. The start is tried again then, for up to two minutes.
for attempt in $(seq 12); do
  if run_pg "$pgbin/pg_ctl" -D "$pgdir/data" -l "$pgdir/log" -w start \
    -o "-p $port -k $pgdir -c listen_addresses=127.0.0.1 -c fsync=off -c synchronous_commit=off -c full_page_writes=off -c max_connections=400 ${KORVEL_TEST_PG_OPTIONS:-}" >/dev/null; then
    break
  fi
  if [ "$attempt" -eq 12 ] || ! tail -n 5 "$pgdir/log" | grep -q 'Address already in use'; then
    cat "$pgdir/log" >&2
    echo "test.sh: the PostgreSQL test server did not start on port $port" >&2
    exit 1
  fi
  echo "test.sh: port $port is still held by a closed connection; trying again in 10 s" >&2
  sleep 10
done
# The test role's password has an apostrophe and a semicolon on purpose.
if [ "$fresh" -eq 1 ]; then
  PGPASSWORD=korvel-admin "$pgbin/psql" -q -h 127.0.0.1 -p "$port" -U postgres -d postgres -v ON_ERROR_STOP=1 <<'SQL'
CREATE ROLE korvel LOGIN CREATEDB PASSWORD 'p''w;x';
CREATE DATABASE korvel_test OWNER korvel;
SQL
fi
export KORVEL_TEST_PG="PROVIDER=MSDASQL;Driver=PostgreSQL;Server=127.0.0.1:$port;UID=korvel;PWD={p'w;x};Database=korvel_test;"
export KORVEL_TEST_PG_ADMIN="host=127.0.0.1 port=$port user=postgres password=korvel-admin"
cd "$build"
if [ -n "${KORVEL_TEST_COMMAND:-}" ]; then
  # scripts/bench.sh runs a benchmark against the same throw-away server.
  $KORVEL_TEST_COMMAND
else
  ctest -j"${KORVEL_JOBS:-$(nproc)}" --output-on-failure --timeout 600 "$@"
fi
