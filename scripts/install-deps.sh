#!/usr/bin/env bash
# Installs what the suite needs to build, run and test (Debian 12).
set -euo pipefail
pkgs=(
  build-essential cmake ninja-build pkg-config ccache clang libclang-rt-14-dev
  qt6-base-dev qt6-base-dev-tools libqt6sql6-sqlite libqt6sql6-psql qt6-translations-l10n
  libgl-dev libsodium-dev libpq-dev libsqlite3-dev libyaz-dev yaz libxlsxwriter-dev libxml2-dev libxslt1-dev
  libgtest-dev googletest libbenchmark-dev
  postgresql poppler-utils python3 python3-openpyxl fonts-noto-cjk
  idzebra-2.0 idzebra-2.0-examples  # a MARC 21 Z39.50 server and its records for the tests
  fonts-arphic-uming fonts-arphic-ukai fonts-wqy-zenhei
  # The package (scripts/package.sh): its icons, CPack's look at the programs
  # (file), the version counted from the commits (git). Its check
  # (scripts/package-check.sh): the menu entries, a fresh Debian root to
  # install into and its cached copy, and the package's own check.
  librsvg2-bin file git desktop-file-utils debootstrap zstd lintian
  xdg-utils  # opening a document with the desktop's program, as on a desk PC
  unicode-data  # CaseFolding.txt, which the letter-case tests compare both databases with
)
missing=()
for p in "${pkgs[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] && exit 0
SUDO=""
[ "$(id -u)" -eq 0 ] || SUDO="sudo"
$SUDO apt-get update -qq
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
