#!/usr/bin/env bash
# Installs with apt-get (through sudo when not root) what one of the suite's
# commands needs and this Debian 12 lacks:
#
#   install-deps.sh run       building and running the programs (scripts/start.sh)
#   install-deps.sh test      that, and what the tests need (scripts/test.sh; the default)
#   install-deps.sh package   building and running, and the kit (scripts/package.sh)
#   install-deps.sh ci        all of these, the fuzz run and the package check (.ci/run)
#
# One package a line, in the list of the first command that needs it: a
# package that a new test needs is one line in test_pkgs.
set -euo pipefail

# Building and running the programs.
run_pkgs=(
  build-essential
  cmake
  ninja-build
  pkg-config
  ccache
  qt6-base-dev
  qt6-base-dev-tools
  libqt6sql6-sqlite
  libqt6sql6-psql
  qt6-translations-l10n
  libgl-dev
  libsodium-dev
  libpq-dev
  libsqlite3-dev
  libyaz-dev
  libxlsxwriter-dev
  libxml2-dev
  libxslt1-dev
  fonts-noto-cjk
  fonts-arphic-uming
  fonts-arphic-ukai
  fonts-wqy-zenhei
  postgresql-client # DbKeeper's backup and restore of a PostgreSQL library (pg_dump, pg_restore)
  xdg-utils         # opening a document with the desktop's program, as on a desk PC
)

# The tests, besides: GoogleTest, the benchmarks' library, a PostgreSQL
# server (scripts/test.sh starts a throw-away one), YAZ's test server and
# record tools, and the readers that check what the programs wrote.
test_pkgs=(
  libgtest-dev
  googletest
  libbenchmark-dev
  postgresql
  yaz
  poppler-utils
  python3
  python3-openpyxl
  idzebra-2.0          # a MARC 21 Z39.50 server for the tests
  idzebra-2.0-examples # and its records
  xvfb      # an X server for the test of the windows' class
  x11-utils # xprop and xwininfo, which read it
  unicode-data  # CaseFolding.txt, which the letter-case tests compare both databases with
)

# The installation kit, besides building and running: its icons (librsvg2-bin),
# CPack's look at the programs (file), the version counted from the commits (git).
package_pkgs=(
  librsvg2-bin
  file
  git
)

# CI, besides: the fuzz targets (clang with its sanitizer libraries), and the
# package check: the menu entries, a fresh Debian root to install into and
# its cached copy, and the package's own check.
ci_pkgs=(
  clang
  libclang-rt-14-dev
  desktop-file-utils
  debootstrap
  zstd
  lintian
)

case ${1:-test} in
  run) pkgs=("${run_pkgs[@]}") ;;
  test) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}") ;;
  package) pkgs=("${run_pkgs[@]}" "${package_pkgs[@]}") ;;
  ci) pkgs=("${run_pkgs[@]}" "${test_pkgs[@]}" "${package_pkgs[@]}" "${ci_pkgs[@]}") ;;
  *) echo "usage: $0 [run|test|package|ci]" >&2; exit 2 ;;
esac
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
echo "install-deps: installing ${#missing[@]} packages with apt-get: ${missing[*]}"
SUDO=()
if [ "$(id -u)" -ne 0 ]; then
  if ! command -v sudo >/dev/null 2>&1; then
    echo "install-deps: these packages are missing, and sudo is not installed to install them." >&2
    echo "install-deps: as root (su -), run: apt-get install --no-install-recommends ${missing[*]}" >&2
    exit 1
  fi
  SUDO=(sudo)
fi
"${SUDO[@]}" apt-get update -qq
"${SUDO[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
