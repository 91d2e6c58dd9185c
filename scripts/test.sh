#!/usr/bin/env bash
# Sets everything up, builds, and runs the whole test suite.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
"$root/scripts/setup.sh"
cd "${LOVENTA_BUILD_DIR:-$root/build}"
ctest --output-on-failure --timeout 600 -j 2
