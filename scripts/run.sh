#!/usr/bin/env bash
# Sets everything up, builds, prepares the demo collection when the program would find no
# collection installed, and starts the program.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
bin=${LOVENTA_BUILD_DIR:-$root/build}/bin
if [[ -z $("$bin/loventa-tool" collection found) ]]; then
  "$bin/loventa-tool" collection demo "$bin"
fi
exec "$bin/loventa" "$@"
