#!/usr/bin/env bash
# Builds the programs into build-package/ (or $KORVEL_PACKAGE_BUILD_DIR) and
# makes the suite's Debian package with CPack, laid out as the installation
# wizard expects it: dist/korvel40/korvel.deb with dist/setup beside the
# folder (or under $KORVEL_PACKAGE_DIR). The programs are built with the
# compiler flags of the test build (optimised, with debug information that the
# package strips, as Debian builds its own packages), so a shared compiler
# cache serves both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_PACKAGE_BUILD_DIR:-$root/build-package}
out=${KORVEL_PACKAGE_DIR:-$root/dist}
bash "$root/scripts/install-deps.sh"
# Paths below the checkout reach the compiler cache relative to the build
# folder, so a checkout elsewhere (CI's clone) finds what any build made.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
  -DKORVEL_PACKAGE=ON -DKORVEL_TESTS=OFF -DKORVEL_BENCH=OFF -DKORVEL_FUZZ=OFF >/dev/null
cmake --build "$build" -j"${KORVEL_JOBS:-$(nproc)}"
rm -f "$build"/korvel.deb
(cd "$build" && cpack -G DEB >/dev/null)
mkdir -p "$out/korvel40"
rm -f "$out/korvel40/korvel.deb" "$out/setup"
cp "$build/korvel.deb" "$out/korvel40/korvel.deb"
strip -o "$out/setup" "$build/bin/setup"
dpkg-deb --field "$out/korvel40/korvel.deb" Package Version Depends Recommends
echo "Made $out/korvel40/korvel.deb and the installation wizard $out/setup beside it."
