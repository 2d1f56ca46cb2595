#!/usr/bin/env bash
# Builds the programs into build-package/ (or $KORVEL_PACKAGE_BUILD_DIR) and
# makes the suite's installation kit in dist/ (or $KORVEL_PACKAGE_DIR): the
# Debian package dist/korvel40/korvel.deb made with CPack, the installation
# wizard dist/korvel40/setup, and the kit's start dist/setup (packaging/setup:
# it installs the package with apt where the wizard cannot start yet, then
# starts the wizard). The package's version counts the commits
# (4.1.<commits>+g<commit>); $KORVEL_PACKAGE_VERSION gives another. $KORVEL_PACKAGE_BUILD_DIR may be the
# tests' build folder, which is then used as it is. The programs are built with the
# compiler flags of the test build (optimised, with debug information that the
# package strips, as Debian builds its own packages), so a shared compiler
# cache serves both.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_PACKAGE_BUILD_DIR:-$root/build-package}
out=${KORVEL_PACKAGE_DIR:-$root/dist}
bash "$root/scripts/install-deps.sh" package
# Paths below the checkout reach the compiler cache relative to the build
# folder, so a checkout elsewhere (CI's clone) finds what any build made.
export CCACHE_BASEDIR=${CCACHE_BASEDIR:-$root}
cache=$build/CMakeCache.txt
if [ -f "$cache" ] && grep -q '^KORVEL_TESTS:BOOL=ON' "$cache"; then
  # A build folder that holds the tests as well (CI makes the package in the
  # folder it has just tested): only the data files' lookup is compiled again
  # and the programs are linked again; the tests stay as they are, and the
  # folder's own settings are put back afterwards.
  setting() { sed -n "s/^$1:[A-Z]*=//p" "$cache"; }
  restore=(-DCMAKE_BUILD_TYPE="$(setting CMAKE_BUILD_TYPE)" -DCMAKE_INSTALL_PREFIX="$(setting CMAKE_INSTALL_PREFIX)"
           -DKORVEL_PACKAGE="$(setting KORVEL_PACKAGE)")
  trap 'cmake -S "$root" -B "$build" "${restore[@]}" >/dev/null' EXIT
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DKORVEL_PACKAGE=ON -DKORVEL_PACKAGE_VERSION="${KORVEL_PACKAGE_VERSION:-}" >/dev/null
  cmake --build "$build" -j"${KORVEL_JOBS:-$(nproc)}" --target korvel_programs korvel_icons
else
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_INSTALL_PREFIX=/usr \
    -DKORVEL_PACKAGE=ON -DKORVEL_PACKAGE_VERSION="${KORVEL_PACKAGE_VERSION:-}" \
    -DKORVEL_TESTS=OFF -DKORVEL_BENCH=OFF -DKORVEL_FUZZ=OFF >/dev/null
  cmake --build "$build" -j"${KORVEL_JOBS:-$(nproc)}"
fi
rm -f "$build"/korvel.deb
(cd "$build" && cpack -G DEB >/dev/null)
mkdir -p "$out/korvel40"
rm -f "$out/korvel40/korvel.deb" "$out/korvel40/setup" "$out/setup"
cp "$build/korvel.deb" "$out/korvel40/korvel.deb"
strip -o "$out/korvel40/setup" "$build/bin/setup"
install -m 755 "$root/packaging/setup" "$out/setup"
dpkg-deb --field "$out/korvel40/korvel.deb" Package Version Depends Recommends
echo "Made $out/korvel40/korvel.deb and the installation wizard $out/korvel40/setup; start with $out/setup."
