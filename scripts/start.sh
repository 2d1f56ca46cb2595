#!/usr/bin/env bash
# Installs what the suite needs, builds it and starts the launcher. On the
# first start (no connection setting yet) it creates the embedded SQLite
# database in the user's data folder (~/.local/share/Korvel/korvel.db) and
# stores the connection setting for it, as the connection dialog would; an
# existing setting is left as it is.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
build=${KORVEL_BUILD_DIR:-$root/build}
bash "$root/scripts/install-deps.sh"
KORVEL_BUILD_DIR="$build" bash "$root/scripts/build.sh"
"$build/bin/Korvel" --setup-embedded
exec "$build/bin/Korvel"
