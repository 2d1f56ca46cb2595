#!/usr/bin/env bash
# Makes the Debian package (scripts/package.sh), installs it with apt-get,
# starts the installed suite offscreen as a new user would from the menu,
# removes the package with its configuration and checks that nothing it
# installed is left. Needs root (CI runs as root).
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
out=${KORVEL_PACKAGE_DIR:-$root/dist}
deb=$out/korvel40/korvel.deb
export DEBIAN_FRONTEND=noninteractive
fail() { echo "package-check: $*" >&2; exit 1; }

bash "$root/scripts/package.sh"
if dpkg-query -W -f='${Status}' korvel 2>/dev/null | grep -q 'ok installed'; then
  apt-get remove --purge -y -qq korvel >/dev/null
fi

# What the package holds that is there already (shared folders such as
# /usr/bin) stays after the removal; everything else must go.
declare -A before=()
while IFS= read -r p; do
  [ -e "$p" ] && before[$p]=1
done < <(dpkg-deb --fsys-tarfile "$deb" | tar -t | sed -e 's#^\./#/#' -e 's#/$##' | grep -v '^$')

# The package's dependencies are installed by scripts/install-deps.sh; what it
# only recommends is not pulled in here.
apt-get install -y -qq --no-install-recommends "$deb" >/dev/null
mapfile -t installed < <(dpkg -L korvel)

tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
mkdir -m 700 "$tmp/home" "$tmp/run"
desktop-file-validate --no-hints /usr/share/applications/korvel*.desktop

# Runs a menu entry's command as a new user's desktop would, offscreen; the
# program ends once its first window has been painted.
run_entry() {
  local entry=/usr/share/applications/$1.desktop command
  command=$(sed -n 's/^Exec=//p' "$entry")
  [ -x "$command" ] || fail "$entry starts $command, which is not an installed program"
  env -i PATH=/usr/bin:/bin HOME="$tmp/home" XDG_RUNTIME_DIR="$tmp/run" LANG=C.UTF-8 \
    QT_QPA_PLATFORM=offscreen KORVEL_EXIT_AT_FIRST_WINDOW=1 timeout 60 "$command" \
    || fail "$entry: $command did not show its first window"
}

# First start from the menu: the embedded database and its setting are made.
run_entry korvel
db=$tmp/home/.local/share/Korvel/korvel.db
setting=$tmp/home/.config/Korvel/vuzoravo.ini
[ -s "$db" ] || fail "the first start made no embedded database $db"
grep -q KorvelPass "$setting" || fail "the first start stored no connection setting in $setting"
cp "$setting" "$tmp/setting"
# A later start leaves the setting alone; every other entry starts its
# program (the work programs show their login).
run_entry korvel
cmp -s "$setting" "$tmp/setting" || fail "a later start changed the connection setting"
for entry in /usr/share/applications/korvel-*.desktop; do
  run_entry "$(basename "$entry" .desktop)"
done
# The installed programs know nothing of the tree they were built from.
if grep -rlF "$root" /usr/lib/korvel /usr/bin/korvel; then
  fail "installed files name the source tree $root"
fi

apt-get remove --purge -y -qq korvel >/dev/null
left=()
for p in "${installed[@]}"; do
  [ "$p" = /. ] || [ -n "${before[$p]:-}" ] && continue
  if [ -e "$p" ] || [ -L "$p" ]; then left+=("$p"); fi
done
[ ${#left[@]} -eq 0 ] || fail "left after the removal (${#left[@]}): ${left[*]}"
echo "package-check: korvel.deb built, installed (${#installed[@]} paths), started and removed without a trace."
