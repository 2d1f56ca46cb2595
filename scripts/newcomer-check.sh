#!/usr/bin/env bash
# README's two commands as a newcomer types them on a fresh minimal Debian 12:
# the package check's fresh Debian root (scripts/package-check.sh --root-only
# makes and caches it), a user with sudo rights, a clone of this checkout's
# last commit in that user's home, and then, as that user, README's commands
# in the order given, each the first thing typed:
#
#   scripts/newcomer-check.sh test start   (the default: the test command first)
#   scripts/newcomer-check.sh start test
#
# The start command ends at the launcher's first window, drawn offscreen (the
# root has no desktop; DISPLAY is set so that start.sh goes on). The time of
# each command, the packages apt installed for it and the load are printed at
# the end. Needs root; a cold build on two cores takes the better part of an
# hour, so CI does not run it (docs/ci.md holds its runs). Run it on two cores
# with `taskset -c 0,1`; KORVEL_TEST_PG_PORT chooses the test server's port.
# KORVEL_NEWCOMER_CCACHE names a folder that seeds the newcomer's compiler
# cache and takes it back afterwards (a second order without a second cold
# build); without it the cache starts empty.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
order=("$@")
[ ${#order[@]} -gt 0 ] || order=(test start)
for c in "${order[@]}"; do
  case $c in test | start) ;; *) echo "usage: $0 [test|start]..." >&2; exit 2 ;; esac
done
fail() { echo "newcomer-check: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (chroot, mount)"
export LC_ALL=C.UTF-8

source "$root/scripts/fresh-root.sh"
bash "$root/scripts/package-check.sh" --root-only
fresh_root_find
fresh_root_work korvel-newcomer
fresh_root_unpack
# The package check's quicker dpkg is left out, and so are its downloads:
# the newcomer's are kept apart.
rm -f "$sysroot/etc/dpkg/dpkg.cfg.d/korvel-check"
fresh_root_mount "$cache/newcomer-archives"
# No service starts inside the root (a booted Debian's systemd would start
# the PostgreSQL server that the test command installs; here it would run on
# this machine's port 5432).
printf '#!/bin/sh\nexit 101\n' > "$sysroot/usr/sbin/policy-rc.d"
chmod 755 "$sysroot/usr/sbin/policy-rc.d"

# The newcomer: a user with sudo rights (sudo without a password: no one is
# there to type it).
in_root apt-get update -qq
in_root apt-get install -y -qq --no-install-recommends sudo >/dev/null
in_root useradd -m -s /bin/bash -G sudo newcomer
echo 'newcomer ALL=(ALL) NOPASSWD: ALL' > "$sysroot/etc/sudoers.d/newcomer"
chmod 440 "$sysroot/etc/sudoers.d/newcomer"
home=$sysroot/home/newcomer
git clone -q --no-hardlinks "$root" "$home/korvel"
commit=$(git -C "$home/korvel" log -1 --format=%h)
if [ -n "${KORVEL_NEWCOMER_CCACHE:-}" ] && [ -d "$KORVEL_NEWCOMER_CCACHE" ]; then
  mkdir -p "$home/.cache"
  cp -a "$KORVEL_NEWCOMER_CCACHE" "$home/.cache/ccache"
fi
uid=$(chroot "$sysroot" id -u newcomer)
chroot "$sysroot" chown -R newcomer:newcomer /home/newcomer
as_newcomer() {
  pivoted chroot --userspec="$uid:$uid" / /usr/bin/env -i PATH=/usr/local/bin:/usr/bin:/bin \
    HOME=/home/newcomer USER=newcomer LOGNAME=newcomer SHELL=/bin/bash LANG=C.UTF-8 \
    ${KORVEL_TEST_PG_PORT:+KORVEL_TEST_PG_PORT=$KORVEL_TEST_PG_PORT} "$@"
}
installed() { in_root dpkg-query -W -f='${Status}\n' | grep -c ' installed$'; }

results=()
logs=$cache/newcomer-logs
mkdir -p "$logs"
for c in "${order[@]}"; do
  before=$(installed)
  start=$(date +%s)
  load=$(cut -d ' ' -f 1-3 /proc/loadavg)
  log=$logs/$c.log
  echo "== newcomer-check: bash scripts/$c.sh (log: $log)"
  rc=0
  case $c in
    test) as_newcomer bash -c 'cd ~/korvel && bash scripts/test.sh' >"$log" 2>&1 || rc=$? ;;
    start) as_newcomer DISPLAY=:0 QT_QPA_PLATFORM=offscreen KORVEL_EXIT_AT_FIRST_WINDOW=1 \
             bash -c 'cd ~/korvel && bash scripts/start.sh' >"$log" 2>&1 || rc=$? ;;
  esac
  seconds=$(($(date +%s) - start))
  added=$(($(installed) - before))
  extra=""
  [ "$c" = test ] && extra="; $(grep -Eo '[0-9]+% tests passed, [0-9]+ tests failed out of [0-9]+' "$log" | tail -n 1 || true)"
  [ "$c" = start ] && [ -s "$home/.local/share/Korvel/korvel.db" ] && extra="; the embedded database made"
  results+=("$(printf 'bash scripts/%-9s exit %d, %d s, %d packages installed (load at its start %s)%s' \
    "$c.sh:" "$rc" "$seconds" "$added" "$load" "$extra")")
  if [ "$rc" -ne 0 ]; then
    tail -n 40 "$log" >&2
    printf '%s\n' "${results[@]}"
    fail "bash scripts/$c.sh failed ($rc) as the newcomer's command number ${#results[@]}"
  fi
done
if [ -n "${KORVEL_NEWCOMER_CCACHE:-}" ]; then
  rm -rf "$KORVEL_NEWCOMER_CCACHE"
  cp -a "$home/.cache/ccache" "$KORVEL_NEWCOMER_CCACHE"
fi
echo
echo "newcomer-check: a clone of $commit on a fresh Debian 12, $(nproc) CPUs, $(date -u '+%Y-%m-%d %H:%M UTC'):"
printf '%s\n' "${results[@]}"
