#!/usr/bin/env bash
# Sets everything up, builds, prepares the demo collection when no collection is installed,
# and starts the program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
bin=${LOVENTA_BUILD_DIR:-$root/build}/bin
if [[ ! -f $bin/dbs/demo.db ]]; then
  "$bin/loventa-tool" collection demo "$bin"
fi
exec "$bin/loventa" "$@"
