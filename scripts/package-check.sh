#!/usr/bin/env bash
# Makes the installation kit (scripts/package.sh) and tries it as a desk PC
# sees it: a fresh minimal Debian 12 made with debootstrap from this
# machine's own apt source, in which
#   1. the kit's setup, started by a user without rights, installs nothing
#      and names the command to type;
#   2. the last released kit's setup (packaging/released), started by root,
#      installs that release with apt (the PC has no Qt yet) and starts its
#      wizard; a desk user's first start makes the embedded library, and a
#      title and a copy are catalogued into it;
#   3. the newer kit, copied without its execute bits (an archive, a share),
#      refuses `./setup`, and `sh setup` installs it over the release: every
#      file is replaced, what only the release had is gone, and the newer
#      programs bring the release's library forward with its title and copy;
#   4. every menu entry starts, as a new user each time, offscreen (the
#      programs on the shared database make the embedded one first), and
#      names its program's window class;
#   5. WebDbConf saves the web catalogue's connection file;
#   6. every menu entry's program passes its self-test (`--self-test`: an
#      Excel export, a PDF print, the embedded library, a PostgreSQL server
#      and a Z39.50 server (yaz-ztest) that this machine runs for the root,
#      and RecDesk's record-file import); then, as a test of this check,
#      kits that lack one run-time library in their Depends each fail it,
#      naming that library;
#   7. the package's removal takes away the weekday backup job DbKeeper
#      installed (its unit and link), its purge the job's setting, and
#      nothing the package installed is left; the backups stay.
# lintian checks the package on this machine. Needs root (CI runs as root).
#
# The fresh root is kept as a tarball in /var/cache/korvel-ci (named after the
# apt source and the packages it holds), the packages apt fetches for it in
# /var/cache/korvel-ci/apt-archives, and the released kit, built once from its
# commit of this repository, in /var/cache/korvel-ci/kit-<version>: only the
# first run fetches and builds. Each step's time is printed at the end.
#
# With --root-only it makes that cached root when there is none yet, and
# nothing else: CI runs it beside the build, so that a machine's first run
# does not wait for debootstrap after the tests.
#
# KORVEL_PACKAGE_DROP="package ...": the kit's Depends lose these packages
# before the check, which the self-test step must then turn red (a kit
# without libxlsxwriter4, say).
set -euo pipefail
root_only=0
[ "${1:-}" = --root-only ] && root_only=1
root=$(cd "$(dirname "$0")/.." && pwd)
out=${KORVEL_PACKAGE_DIR:-$root/dist}
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
fail() { echo "package-check: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot, mount)"
source "$root/scripts/fresh-root.sh"

timings=()
step_start=$(date +%s.%N)
check_start=$step_start
lap() {
  local now
  now=$(date +%s.%N)
  timings+=("$(awk -v a="$step_start" -v b="$now" -v n="$1" 'BEGIN { printf "%-48s %7.1f s", n, b - a }')")
  echo "== package-check: $1 done"
  step_start=$now
}

# without DEB OUT PACKAGE...: DEB with PACKAGE... taken out of its Depends.
without() {
  local from=$1 to=$2 tree
  shift 2
  tree=$(mktemp -d)
  dpkg-deb -R "$from" "$tree/p"
  local depends
  depends=$(sed -n 's/^Depends: //p' "$tree/p/DEBIAN/control" | tr ',' '\n' | sed 's/^ *//' \
    | awk -v drop="$*" 'BEGIN { n = split(drop, d, " "); for (i = 1; i <= n; i++) gone[d[i]] = 1 }
                        { split($0, w, " "); if (!(w[1] in gone)) print }' | paste -sd, | sed 's/,/, /g')
  sed -i "s/^Depends: .*/Depends: $depends/" "$tree/p/DEBIAN/control"
  dpkg-deb -Znone -b "$tree/p" "$to" >/dev/null
  rm -rf "$tree"
}

# The last released kit (packaging/released: commit and version), built once
# from that commit of this repository (its own scripts/package.sh, whose
# compiles the compiler cache mostly serves) and kept in $cache/kit-<version>.
older_kit() {
  local commit
  read -r commit older_version < <(grep -v '^#' "$root/packaging/released")
  older=$cache/kit-$older_version
  exec 8>"$cache/kit.lock"
  flock 8
  if [ -s "$older/korvel40/korvel.deb" ]; then
    lap "released kit $older_version (cached)"
    return
  fi
  git -C "$root" cat-file -e "$commit^{commit}" 2>/dev/null \
    || fail "the released commit $commit is not in $root (a shallow clone? git fetch --unshallow)"
  local tree
  tree=$(mktemp -d /var/tmp/korvel-released.XXXXXX)
  git -C "$root" archive "$commit" | tar -x -C "$tree"
  echo "== package-check: building the released kit $older_version from $commit (log: $tree/build.log)"
  if ! env -u KORVEL_PACKAGE_BUILD_DIR -u KORVEL_PACKAGE_DIR KORVEL_PACKAGE_VERSION="$older_version" \
      bash "$tree/scripts/package.sh" >"$tree/build.log" 2>&1; then
    tail -n 40 "$tree/build.log" >&2
    fail "the released kit $older_version could not be built"
  fi
  rm -rf "$older.new"
  mkdir -p "$older.new"
  cp -a "$tree/dist/." "$older.new/"
  rm -rf "$older"
  mv "$older.new" "$older"
  find "$cache" -maxdepth 1 -name 'kit-*' ! -name "kit-$older_version" -exec rm -rf {} +
  rm -rf "$tree"
  lap "released kit $older_version built"
}

if [ $root_only -eq 0 ]; then
  bash "$root/scripts/package.sh"
  deb=$out/korvel40/korvel.deb
  version=$(dpkg-deb --field "$deb" Version)
  lap "kit made ($version)"

  # lintian: warnings are shown, an error fails the check.
  lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors in $deb"
  lap "lintian"

  if [ -n "${KORVEL_PACKAGE_DROP:-}" ]; then
    dropped=$(mktemp -d)
    without "$deb" "$dropped/korvel.deb" $KORVEL_PACKAGE_DROP
    deb=$dropped/korvel.deb
    echo "package-check: the kit's Depends without $KORVEL_PACKAGE_DROP: $(dpkg-deb --field "$deb" Depends)"
  fi

  older_kit
fi

fresh_root_find
archives=$cache/apt-archives
mkdir -p "$archives/partial"
fresh_root_work korvel-check
# The root and what apt installs in it (some 1 GB) live in memory when there
# is room: unpacking, installing and removing them cost seconds, not minutes.
if [ "$(awk '/^MemAvailable:/ { print int($2 / 1048576) }' /proc/meminfo)" -ge 6 ]; then
  mount -t tmpfs -o size=3g,mode=700 korvel-check "$work"
fi

exec 9>"$cache/lock"
flock 9 # one check at a time on this machine: the root's cache and the package archives
if ! [ -s "$tarball" ]; then
  echo "== package-check: making a fresh Debian root from $mirror (kept as $tarball)"
  debootstrap --variant=minbase --cache-dir="$archives" "$suite" "$sysroot" "$mirror" >"$work/debootstrap.log" 2>&1 \
    || { tail -n 30 "$work/debootstrap.log" >&2; fail "debootstrap failed"; }
  rm -f "$sysroot"/etc/apt/sources.list
  mkdir -p "$sysroot/etc/apt/sources.list.d"
  for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list /etc/apt/sources.list.d/*.sources; do
    [ -f "$f" ] && cp "$f" "$sysroot$f"
  done
  # A throw-away root: dpkg need not wait for each file to reach the disk.
  echo force-unsafe-io > "$sysroot/etc/dpkg/dpkg.cfg.d/korvel-check"
  rm -rf "$sysroot"/var/cache/apt/archives/*.deb "$sysroot"/var/lib/apt/lists/*
  tar -C "$sysroot" --numeric-owner -cf - . | zstd -q -T0 -o "$tarball.new"
  mv "$tarball.new" "$tarball"
  find "$cache" -maxdepth 1 -name "debian-*-minbase-*.tar.zst" ! -name "$(basename "$tarball")" -delete
  lap "fresh Debian root made (debootstrap)"
elif [ $root_only -eq 0 ]; then
  fresh_root_unpack
  lap "fresh Debian root unpacked (cached)"
fi
if [ $root_only -eq 1 ]; then
  echo "package-check: the fresh Debian root is ready in $tarball"
  exit 0
fi


fresh_root_mount "$archives"
# What the package only recommends, and what those packages recommend in turn
# (X utilities and Perl modules that a desktop has anyway), is left out: the
# dependencies are what the check is about.
echo 'APT::Install-Recommends "false";' > "$sysroot/etc/apt/apt.conf.d/90korvel-check"

# Commands in the root as the desk user (in_root: as root), with a clean
# environment as a desktop session would give it (offscreen here).
chroot "$sysroot" useradd -m -s /bin/bash desk
uid=$(chroot "$sysroot" id -u desk)
gid=$(chroot "$sysroot" id -g desk)
as_desk() { chroot --userspec="$uid:$gid" "$sysroot" /usr/bin/env -i PATH=/usr/bin:/bin HOME=/home/desk \
  LANG=C.UTF-8 XDG_RUNTIME_DIR=/tmp/run-desk QT_QPA_PLATFORM=offscreen "$@"; }
in_root install -d -m 700 -o desk -g desk /tmp/run-desk
fresh_home() { in_root sh -c 'rm -rf /home/desk/.config /home/desk/.local /home/desk/.cache /tmp/run-desk/*'; }
installed_version() { in_root dpkg-query -W -f='${Version}' korvel 2>/dev/null || true; }
library=/home/desk/.local/share/Korvel/korvel.db
sql() { as_desk /usr/lib/korvel/DbKeeper --sql "$library"; }

# The lists of this machine are the root's start; apt brings them up to date.
cp /var/lib/apt/lists/*_dists_* "$sysroot/var/lib/apt/lists/" 2>/dev/null || true
in_root apt-get update -qq >"$work/update.log" 2>&1 || { cat "$work/update.log" >&2; fail "apt-get update failed in the fresh root"; }
lap "apt lists brought up to date"

# The kits in the root: the newer one, the released one, and the newer one
# as a copy through an archive or a share leaves it, without execute bits.
put_kit() {
  mkdir -p "$sysroot$2/korvel40"
  cp "$1/setup" "$sysroot$2/setup"
  cp "$1/korvel40/setup" "$sysroot$2/korvel40/setup"
  cp "$3" "$sysroot$2/korvel40/korvel.deb"
  chmod -R a+rX "$sysroot$2"
}
kit=/srv/kit
put_kit "$out" $kit "$deb"
put_kit "$older" /srv/released "$older/korvel40/korvel.deb"
put_kit "$out" /srv/copied "$deb"
chmod -R a-x "$sysroot/srv/copied"
chmod a+x "$sysroot/srv/copied" "$sysroot/srv/copied/korvel40"
# The package, in the root from here on (the tests of the check start from it).
cp "$deb" "$sysroot/tmp/korvel.deb"
[ -z "${dropped:-}" ] || rm -rf "$dropped"
deb=$sysroot/tmp/korvel.deb

# 1. Without rights, without a terminal and without a desktop: nothing is
# installed and the command to type is named.
set +e
as_desk "$kit/setup" </dev/null >"$work/setup-desk.log" 2>&1
status=$?
set -e
[ $status -eq 3 ] && grep -qF 'sudo apt install ./korvel40/korvel.deb' "$work/setup-desk.log" \
  || { cat "$work/setup-desk.log" >&2; fail "setup of a user without rights ended with $status, naming no command"; }

# 2. The released kit's setup on a PC without the suite: apt installs the
# package and its dependencies, then the wizard starts (and ends at its first
# window). A desk user's first start makes the library, which gets a title
# and a copy.
in_root KORVEL_EXIT_AT_FIRST_WINDOW=1 QT_QPA_PLATFORM=offscreen timeout 900 /srv/released/setup </dev/null \
  >"$work/setup.log" 2>&1 || { tail -n 40 "$work/setup.log" >&2; fail "the released kit's setup did not install the suite and start the wizard"; }
[ "$(installed_version)" = "$older_version" ] || fail "setup left no korvel $older_version installed"
echo "package-check: setup installed $(grep -c '^Unpacking ' "$work/setup.log") packages and started the wizard"
mapfile -t released_paths < <(in_root dpkg -L korvel)
as_desk KORVEL_EXIT_AT_FIRST_WINDOW=1 timeout 60 /usr/bin/korvel >"$work/released-start.log" 2>&1 \
  || { cat "$work/released-start.log" >&2; fail "the release's launcher did not start"; }
sql >"$work/released-sql.log" 2>&1 <<'SQL' || { cat "$work/released-sql.log" >&2; fail "the release's library took no title"; }
INSERT INTO zsk (zskid, bookname) VALUES (90001, '升级前编目的书');
INSERT INTO sck (barcode, zskid, bookstatus) VALUES ('K0090001', 90001, '库本');
SQL
lap "released kit: setup, a library with a title"

# 3. The newer kit without execute bits: ./setup is refused by the system,
# `sh setup` installs over the release and ends with apt's status, saying
# that the wizard cannot start.
set +e
in_root /srv/copied/setup </dev/null >"$work/copied.log" 2>&1
status=$?
set -e
[ $status -eq 126 ] && [ "$(installed_version)" = "$older_version" ] \
  || { cat "$work/copied.log" >&2; fail "./setup of a kit without execute bits ended with $status"; }
in_root sh /srv/copied/setup </dev/null >"$work/upgrade.log" 2>&1 \
  || { tail -n 40 "$work/upgrade.log" >&2; fail "sh setup did not install $version over $older_version"; }
grep -q '不能执行' "$work/upgrade.log" || { cat "$work/upgrade.log" >&2; fail "sh setup did not say that the wizard cannot start"; }
[ "$(installed_version)" = "$version" ] || fail "korvel $version is not the installed version"
# What the newer kit no longer needs goes, as apt offers: the newer
# package's dependencies alone carry its programs from here on.
in_root apt-get autoremove --purge -y -qq >/dev/null
changed=$(in_root dpkg --verify korvel || true)
[ -z "$changed" ] || fail "files of the release are left in place: $changed"
mapfile -t installed < <(in_root dpkg -L korvel)
for p in "${released_paths[@]}"; do
  printf '%s\n' "${installed[@]}" | grep -qxF -- "$p" && continue
  [ -e "$sysroot$p" ] && ! in_root dpkg-query -S "$p" >/dev/null 2>&1 && fail "$p, which only the release had, is left"
done
# The release's library opened by the newer programs: brought forward, its
# title and copy there.
as_desk /usr/lib/korvel/Korvel --self-test >"$work/upgraded-library.log" 2>&1 || true
grep -q "^通过 内嵌数据库.*$library，第 [0-9]* 版结构，1 种书目" "$work/upgraded-library.log" \
  || { cat "$work/upgraded-library.log" >&2; fail "the newer programs did not open the release's library"; }
[ "$(echo 'SELECT z.bookname, s.barcode FROM zsk z JOIN sck s ON s.zskid = z.zskid;' | sql)" = $'升级前编目的书\tK0090001' ] \
  || fail "the release's title and copy are not in the library the newer programs opened"
lap "newer kit (no execute bits) over the release"

# The menu entries and the files the package holds.
mapfile -t entries < <(cd "$sysroot/usr/share/applications" && ls korvel*.desktop)
[ ${#entries[@]} -ge 10 ] || fail "only ${#entries[@]} menu entries installed"
desktop-file-validate --no-hints "${entries[@]/#/$sysroot/usr/share/applications/}"
if grep -rlF "$root" "$sysroot/usr/lib/korvel" "$sysroot/usr/bin/korvel"; then
  fail "installed files name the source tree $root"
fi

# 4. Every menu entry, each time as a user who has never started the suite.
# The program ends once its first window is painted (login, main window or
# dialog); one that hangs or fails is shown with its output. Its windows'
# class (the program's name) is the one the entry names.
programs=()
for entry in "${entries[@]}"; do
  command=$(sed -n 's/^Exec=//p' "$sysroot/usr/share/applications/$entry")
  [ -x "$sysroot$command" ] || fail "$entry starts $command, which is not an installed program"
  program=$(basename "$command")
  [ "$command" = /usr/bin/korvel ] && program=Korvel
  programs+=("$program")
  [ "$(sed -n 's/^StartupWMClass=//p' "$sysroot/usr/share/applications/$entry")" = "$program" ] \
    || fail "$entry names no StartupWMClass $program"
  fresh_home
  log=$work/${entry%.desktop}.log
  as_desk KORVEL_EXIT_AT_FIRST_WINDOW=1 timeout 60 $command >"$log" 2>&1 \
    || { cat "$log" >&2; fail "$entry: $command did not show its first window"; }
  case $command in
    */RemoteDesk | */DbKeeper | */WebDbConf) ;; # no shared database
    *)
      [ -s "$sysroot$library" ] || { cat "$log" >&2; fail "$entry: no embedded database was made at the first start"; }
      grep -q '^KorvelPass=' "$sysroot/home/desk/.config/Korvel/vuzoravo.ini" \
        || fail "$entry: no connection setting was stored at the first start" ;;
  esac
done
# A later start leaves the setting alone.
fresh_home
for start in first later; do
  as_desk KORVEL_EXIT_AT_FIRST_WINDOW=1 timeout 60 /usr/bin/korvel >"$work/$start.log" 2>&1 \
    || { cat "$work/$start.log" >&2; fail "the launcher's $start start failed"; }
  [ $start = first ] && cp "$sysroot/home/desk/.config/Korvel/vuzoravo.ini" "$work/setting"
done
cmp -s "$sysroot/home/desk/.config/Korvel/vuzoravo.ini" "$work/setting" || fail "a later start changed the connection setting"
lap "every menu entry started (${#entries[@]})"

# 5. WebDbConf's save, as from its dialog: into the user's folder, since the
# program's own cannot be written.
fresh_home
text='PROVIDER=MSDASQL;Driver=PostgreSQL;Server=db1;UID=web;PWD=s3cret;Database=library;'
printf '%s' "$text" | as_desk /usr/lib/korvel/WebDbConf --save >"$work/webdbconf.log" 2>&1 \
  || { cat "$work/webdbconf.log" >&2; fail "WebDbConf did not save"; }
file=$sysroot/home/desk/.local/share/Korvel/WebDbConf/web/imges/korvelsoft.dll
[ "$(cat "$file")" = "$text"$'\r' ] || fail "WebDbConf wrote no connection line to $file"
[ "$(stat -c %a "$file") $(stat -c %a "$(dirname "$file")")" = "600 700" ] \
  || fail "the web connection file or its folder can be read by others"
grep -q '^KorvelPassWeb=' "$sysroot/home/desk/.config/Korvel/vuzoravo.ini" || fail "WebDbConf stored no setting"
lap "WebDbConf saved"

# 6. The self-test of every menu entry's program, as a new user, against a
# PostgreSQL server and a Z39.50 server that this machine runs on loopback
# for the root (one installed in the root would bring libpq and YAZ, the
# very libraries the check looks for).
# A loopback port that no socket of this machine uses, below the range the
# system hands out to outgoing connections.
free_port() {
  local used=" " local_address p
  while read -r _ local_address _; do
    [[ $local_address == *:* ]] && used+="$((16#${local_address##*:})) "
  done < <(cat /proc/net/tcp /proc/net/tcp6 2>/dev/null)
  for p in $(seq "$1" $(($1 + 500))); do
    [[ $used == *" $p "* ]] || { echo "$p"; return; }
  done
  fail "no free port from $1"
}
servers=$(mktemp -d /tmp/korvel-check-servers.XXXXXX)
ztest_pid=""
pgbin=$(ls -d /usr/lib/postgresql/*/bin | sort -V | tail -n 1)
stop_servers() {
  [ -z "$ztest_pid" ] || kill "$ztest_pid" 2>/dev/null || true
  [ -d "$servers/data" ] && runuser -u postgres -- "$pgbin/pg_ctl" -D "$servers/data" -m immediate stop >/dev/null 2>&1
  rm -rf "$servers"
}
trap 'stop_servers; fresh_root_cleanup' EXIT
chown postgres "$servers"
printf '%s\n' 'check-admin' > "$servers/pw"
chown postgres "$servers/pw"
runuser -u postgres -- "$pgbin/initdb" -D "$servers/data" -U postgres --auth=scram-sha-256 --pwfile="$servers/pw" \
  -E UTF8 --locale=C.UTF-8 >/dev/null
pg_port=$(free_port 25400)
runuser -u postgres -- "$pgbin/pg_ctl" -D "$servers/data" -l "$servers/log" -w start \
  -o "-p $pg_port -k $servers -c listen_addresses=127.0.0.1 -c fsync=off" >/dev/null \
  || { cat "$servers/log" >&2; fail "the PostgreSQL server for the self-test did not start"; }
PGPASSWORD=check-admin "$pgbin/psql" -q -h 127.0.0.1 -p "$pg_port" -U postgres -d postgres -v ON_ERROR_STOP=1 <<'SQL'
CREATE ROLE desk LOGIN PASSWORD 'desk-check';
CREATE DATABASE library OWNER desk;
SQL
z_port=$(free_port 25900)
yaz-ztest -l "$servers/ztest.log" "tcp:127.0.0.1:$z_port" &
ztest_pid=$!
for _ in $(seq 50); do (exec 3<>"/dev/tcp/127.0.0.1/$z_port") 2>/dev/null && break; sleep 0.1; done
# The password goes by the environment, as INSTALL.md says, never on the command line.
self_test=(--self-test --pg "PROVIDER=MSDASQL;Driver=PostgreSQL;Server=127.0.0.1:$pg_port;UID=desk;Database=library;"
           --z3950 "127.0.0.1:$z_port/Default")
for program in "${programs[@]}"; do
  fresh_home
  log=$work/selftest-$program.log
  as_desk PGPASSWORD=desk-check timeout 120 "/usr/lib/korvel/$program" "${self_test[@]}" >"$log" 2>&1 \
    || { cat "$log" >&2; fail "$program's self-test failed"; }
  grep -q '^通过 PostgreSQL连接.*上的【library】' "$log" && grep -q '^通过 Z39.50检索.*条命中' "$log" \
    || { cat "$log" >&2; fail "$program's self-test reached no server"; }
done
grep -q '^通过 记录文件导入' "$work/selftest-RecDesk.log" || fail "RecDesk's self-test did not import a record file"
lap "self-test of ${#programs[@]} programs"

# The test of the check: a kit whose Depends lack a run-time library is
# installed over this one (apt then removes what nothing needs any more), and
# the self-test fails, naming that library; the kit is then put back.
broken_kit() {
  local check=$1
  shift
  without "$deb" "$sysroot/tmp/broken.deb" "$@"
  in_root dpkg -i /tmp/broken.deb >"$work/broken.log" 2>&1 && in_root apt-get autoremove --purge -y -qq -o APT::AutoRemove::RecommendsImportant=false >>"$work/broken.log" 2>&1 \
    || { cat "$work/broken.log" >&2; fail "the kit without $* could not be installed"; }
  local p
  for p in "$@"; do
    ! in_root dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' \
      || fail "$p stayed installed with a kit that does not depend on it"
  done
  fresh_home
  local log=$work/broken-$1.log
  if as_desk PGPASSWORD=desk-check timeout 120 /usr/lib/korvel/RecDesk "${self_test[@]}" >"$log" 2>&1; then
    cat "$log" >&2
    fail "the self-test passed with a kit without $*"
  fi
  grep -q "^失败 $check" "$log" || { cat "$log" >&2; fail "the self-test did not name $check for a kit without $*"; }
  in_root dpkg -i /tmp/korvel.deb >"$work/restore.log" 2>&1 || true
  in_root apt-get install -f -y -qq >>"$work/restore.log" 2>&1 || { cat "$work/restore.log" >&2; fail "the kit could not be put back"; }
}
broken_kit 'Excel导出 (libxlsxwriter)' libxlsxwriter4
broken_kit 'Z39.50检索 (YAZ)' libyaz5
broken_kit 'PostgreSQL连接' libqt6sql6-psql
broken_kit '内嵌数据库 (Qt SQLite驱动)' libqt6sql6-sqlite
mapfile -t fonts < <(dpkg-deb --field "$deb" Depends | tr ',' '\n' | awk '$1 ~ /^fonts-/ { print $1 }')
broken_kit 'PDF打印' "${fonts[@]}"
changed=$(in_root dpkg --verify korvel || true)
[ -z "$changed" ] && as_desk PGPASSWORD=desk-check /usr/lib/korvel/RecDesk "${self_test[@]}" >"$work/put-back.log" 2>&1 \
  || { cat "$work/put-back.log" >&2; fail "the kit put back does not pass its self-test"; }
lap "self-test red for 5 kits that lack a library"

# 7. The weekday backup job that DbKeeper's "数据库备份设置" installs (run as
# root), as it writes it: the job and its password in /etc/korvel, the unit
# in /etc/systemd/system, enabled (the link systemctl makes); a backup run
# writes the day's file. Removing the package takes the unit and its link
# away (the DbKeeper it starts is gone), keeps the setting; purging takes the
# setting too; the backups stay.
fresh_home
as_desk KORVEL_EXIT_AT_FIRST_WINDOW=1 timeout 60 /usr/bin/korvel >/dev/null 2>&1
mkdir -p "$sysroot/etc/korvel" "$sysroot/srv/backups" "$sysroot/etc/systemd/system/multi-user.target.wants"
chown "$uid:$gid" "$sysroot/srv/backups"
printf '\n' > "$sysroot/etc/korvel/autobackup.password"
chmod 600 "$sysroot/etc/korvel/autobackup.password"
chown "$uid:$gid" "$sysroot/etc/korvel/autobackup.password"
cat > "$sysroot/etc/korvel/autobackup.conf" <<EOF
{"driver": "SQLite", "server": "", "user": "", "file": "$library", "database": "", "folder": "/srv/backups",
 "passwordFile": "/etc/korvel/autobackup.password"}
EOF
unit=/etc/systemd/system/korvel-autobackup.service
cat > "$sysroot$unit" <<'EOF'
[Unit]
Description=Korvel weekday backup of the library database
Wants=network-online.target
After=network-online.target postgresql.service

[Service]
Type=oneshot
User=desk
ExecStart="/usr/lib/korvel/DbKeeper" --autobackup "/etc/korvel/autobackup.conf"

[Install]
WantedBy=multi-user.target
EOF
link=/etc/systemd/system/multi-user.target.wants/korvel-autobackup.service
ln -s "$unit" "$sysroot$link"
as_desk /usr/lib/korvel/DbKeeper --autobackup /etc/korvel/autobackup.conf >"$work/autobackup.log" 2>&1 \
  || { cat "$work/autobackup.log" >&2; fail "DbKeeper's weekday backup failed"; }
backups=$(cd "$sysroot/srv/backups" && ls libdataSave[1-7].qv)
in_root apt-get remove -y -qq korvel >"$work/remove.log" 2>&1 || { cat "$work/remove.log" >&2; fail "the removal failed"; }
[ ! -e "$sysroot$unit" ] && [ ! -L "$sysroot$link" ] || fail "the removal left the backup job's unit or its link"
[ -s "$sysroot/etc/korvel/autobackup.conf" ] || fail "the removal took the backup job's setting"
in_root apt-get purge -y -qq korvel >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "the purge failed"; }
[ ! -e "$sysroot/etc/korvel" ] || fail "the purge left /etc/korvel: $(ls -A "$sysroot/etc/korvel")"
[ -s "$sysroot/srv/backups/$backups" ] || fail "the purge took the backup $backups"
# What the package installed is gone, but for folders that other packages
# hold as well.
left=()
for p in "${installed[@]}"; do
  [ "$p" = /. ] && continue
  if [ -e "$sysroot$p" ] || [ -L "$sysroot$p" ]; then
    [ -d "$sysroot$p" ] && in_root dpkg-query -S "$p" >/dev/null 2>&1 && continue
    left+=("$p")
  fi
done
[ ${#left[@]} -eq 0 ] || fail "left after the purge (${#left[@]}): ${left[*]}"
in_root apt-get autoclean -qq >/dev/null # the archives keep only what apt still offers
lap "removed and purged without a trace"

echo
echo "package-check: korvel $version: set up on a fresh Debian $suite, upgraded from $older_version with its library, ${#entries[@]} menu entries started, WebDbConf saved, ${#programs[@]} self-tests passed and 5 kits without a library failed theirs, the backup job removed, purged (${#installed[@]} paths)."
printf '%s\n' "${timings[@]}"
awk -v a="$check_start" -v b="$(date +%s.%N)" 'BEGIN { printf "%-48s %7.1f s\n", "total", b - a }'
