#!/usr/bin/env bash
# Makes the installation kit (scripts/package.sh) and tries it as a desk PC
# sees it: a fresh minimal Debian 12 made with debootstrap from this
# machine's own apt source, in which
#   1. the kit's setup, started by a user without rights, installs nothing
#      and names the command to type;
#   2. the kit's setup, started by root, installs an older build of the
#      package with apt (the PC has no Qt yet) and then starts the wizard;
#   3. the newer build, installed over it with apt, replaces every file;
#   4. every menu entry starts, as a new user each time, offscreen: the
#      programs on the shared database make the embedded one first;
#   5. WebDbConf saves the web catalogue's connection file;
#   6. the package is purged and nothing it installed is left.
# lintian checks the package on this machine. Needs root (CI runs as root).
#
# The fresh root is kept as a tarball in /var/cache/korvel-ci (named after the
# apt source and the packages it holds), and the packages apt fetches for it
# in /var/cache/korvel-ci/apt-archives, so that only the first run fetches.
# Each step's time is printed at the end.
#
# With --root-only it makes that cached root when there is none yet, and
# nothing else: CI runs it beside the build, so that a machine's first run
# does not wait for debootstrap after the tests.
set -euo pipefail
root_only=0
[ "${1:-}" = --root-only ] && root_only=1
root=$(cd "$(dirname "$0")/.." && pwd)
out=${KORVEL_PACKAGE_DIR:-$root/dist}
export DEBIAN_FRONTEND=noninteractive LC_ALL=C.UTF-8
fail() { echo "package-check: $*" >&2; exit 1; }
[ "$(id -u)" -eq 0 ] || fail "needs root (debootstrap, chroot, mount)"

timings=()
step_start=$(date +%s.%N)
check_start=$step_start
lap() {
  local now
  now=$(date +%s.%N)
  timings+=("$(awk -v a="$step_start" -v b="$now" -v n="$1" 'BEGIN { printf "%-34s %7.1f s", n, b - a }')")
  echo "== package-check: $1 done"
  step_start=$now
}

if [ $root_only -eq 0 ]; then
  bash "$root/scripts/package.sh"
  deb=$out/korvel40/korvel.deb
  version=$(dpkg-deb --field "$deb" Version)
  lap "kit made ($version)"

  # lintian: warnings are shown, an error fails the check.
  lintian --fail-on error --tag-display-limit 0 "$deb" || fail "lintian found errors in $deb"
  lap "lintian"
fi

source "$root/scripts/fresh-root.sh"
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

# The lists of this machine are the root's start; apt brings them up to date.
cp /var/lib/apt/lists/*_dists_* "$sysroot/var/lib/apt/lists/" 2>/dev/null || true
in_root apt-get update -qq >"$work/update.log" 2>&1 || { cat "$work/update.log" >&2; fail "apt-get update failed in the fresh root"; }
lap "apt lists brought up to date"

# The kit, with an older build of the package in it: the same files, a lower
# version, one file changed and one file that the newer build no longer has.
kit=/srv/kit
mkdir -p "$sysroot$kit/korvel40"
cp "$out/setup" "$sysroot$kit/setup"
cp "$out/korvel40/setup" "$sysroot$kit/korvel40/setup"
old=$work/old
dpkg-deb -R "$deb" "$old"
sed -i "s/^Version: .*/Version: 4.1~older/" "$old/DEBIAN/control"
echo "an older build" >> "$old/usr/share/doc/korvel/copyright"
echo "an older build" > "$old/usr/share/korvel/only-in-the-older-build"
(cd "$old" && find usr -type f -exec md5sum {} + > DEBIAN/md5sums)
dpkg-deb -Znone -b "$old" "$sysroot$kit/korvel40/korvel.deb" >/dev/null
chmod -R a+rX "$sysroot$kit"
lap "older build made"

# 1. Without rights, without a terminal and without a desktop: nothing is
# installed and the command to type is named.
set +e
as_desk "$kit/setup" </dev/null >"$work/setup-desk.log" 2>&1
status=$?
set -e
[ $status -eq 3 ] && grep -qF 'sudo apt install ./korvel40/korvel.deb' "$work/setup-desk.log" \
  || { cat "$work/setup-desk.log" >&2; fail "setup of a user without rights ended with $status, naming no command"; }

# 2. The kit's setup on a PC without the suite: apt installs the package and
# its dependencies, then the wizard starts (and ends at its first window).
in_root KORVEL_EXIT_AT_FIRST_WINDOW=1 QT_QPA_PLATFORM=offscreen timeout 900 "$kit/setup" </dev/null \
  >"$work/setup.log" 2>&1 || { tail -n 40 "$work/setup.log" >&2; fail "the kit's setup did not install the suite and start the wizard"; }
[ "$(in_root dpkg-query -W -f='${Version}' korvel)" = "4.1~older" ] || fail "setup left no korvel 4.1~older installed"
echo "package-check: setup installed $(grep -c '^Unpacking ' "$work/setup.log") packages and started the wizard"
lap "setup: apt install of the suite"

# 3. The newer build over the older one.
cp "$deb" "$sysroot/tmp/korvel.deb"
in_root apt-get install -y -qq /tmp/korvel.deb >"$work/upgrade.log" 2>&1 \
  || { cat "$work/upgrade.log" >&2; fail "apt did not install $version over 4.1~older"; }
[ "$(in_root dpkg-query -W -f='${Version}' korvel)" = "$version" ] || fail "korvel $version is not the installed version"
changed=$(in_root dpkg --verify korvel || true)
[ -z "$changed" ] || fail "files of the older build are left in place: $changed"
[ ! -e "$sysroot/usr/share/korvel/only-in-the-older-build" ] || fail "a file only the older build had is left"
lap "newer build installed over the older"

# The menu entries and the files the package holds.
mapfile -t installed < <(in_root dpkg -L korvel)
mapfile -t entries < <(cd "$sysroot/usr/share/applications" && ls korvel*.desktop)
[ ${#entries[@]} -ge 10 ] || fail "only ${#entries[@]} menu entries installed"
desktop-file-validate --no-hints "${entries[@]/#/$sysroot/usr/share/applications/}"
if grep -rlF "$root" "$sysroot/usr/lib/korvel" "$sysroot/usr/bin/korvel"; then
  fail "installed files name the source tree $root"
fi

# 4. Every menu entry, each time as a user who has never started the suite.
# The program ends once its first window is painted (login, main window or
# dialog); one that hangs or fails is shown with its output.
fresh_home() { in_root sh -c 'rm -rf /home/desk/.config /home/desk/.local /home/desk/.cache /tmp/run-desk/*'; }
for entry in "${entries[@]}"; do
  command=$(sed -n 's/^Exec=//p' "$sysroot/usr/share/applications/$entry")
  [ -x "$sysroot$command" ] || fail "$entry starts $command, which is not an installed program"
  fresh_home
  log=$work/${entry%.desktop}.log
  as_desk KORVEL_EXIT_AT_FIRST_WINDOW=1 timeout 60 $command >"$log" 2>&1 \
    || { cat "$log" >&2; fail "$entry: $command did not show its first window"; }
  case $command in
    */RemoteDesk | */DbKeeper | */WebDbConf) ;; # no shared database
    *)
      [ -s "$sysroot/home/desk/.local/share/Korvel/korvel.db" ] \
        || { cat "$log" >&2; fail "$entry: no embedded database was made at the first start"; }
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

# 6. Purge: what the package installed is gone, but for folders that other
# packages hold as well.
in_root apt-get purge -y -qq korvel >"$work/purge.log" 2>&1 || { cat "$work/purge.log" >&2; fail "the purge failed"; }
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
lap "purged without a trace"

echo
echo "package-check: korvel $version: set up on a fresh Debian $suite, upgraded, ${#entries[@]} menu entries started, WebDbConf saved, purged (${#installed[@]} paths)."
printf '%s\n' "${timings[@]}"
awk -v a="$check_start" -v b="$(date +%s.%N)" 'BEGIN { printf "%-34s %7.1f s\n", "total", b - a }'
