#!/usr/bin/env bash
# Installs what the build and the tests need on a fresh Debian 12 machine, then configures and
# builds in Release. Idempotent: a second run installs nothing and rebuilds only what changed.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
cd "$root"

packages=(
  build-essential cmake ninja-build pkg-config git
  qtbase5-dev qtbase5-private-dev qtmultimedia5-dev qttools5-dev libqt5multimedia5-plugins libqt5svg5
  libgstreamer1.0-dev libgstreamer-plugins-base1.0-dev libtag1-dev
  qttranslations5-l10n libsqlite3-dev libxml2-dev sqlite3
  gstreamer1.0-plugins-base gstreamer1.0-plugins-good gstreamer1.0-plugins-bad gstreamer1.0-libav
  ffmpeg xvfb xauth fonts-noto-core fonts-roboto python3 nodejs npm
  clang libclang-rt-14-dev
  desktop-file-utils xdg-utils shared-mime-info libglib2.0-bin
  help2man dpkg-dev lintian appstream
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'ok installed' || missing+=("$p")
done
# A machine may bring its own node and npm; Debian's are only needed where none is on the PATH.
if command -v node >/dev/null && command -v npm >/dev/null; then
  filtered=()
  for p in "${missing[@]}"; do [[ $p == nodejs || $p == npm ]] || filtered+=("$p"); done
  missing=("${filtered[@]}")
fi
if ((${#missing[@]})); then
  echo "setup: installing ${missing[*]}"
  # Root installs directly; any other user through sudo, which asks for a password when it must.
  as_root=()
  if ((EUID != 0)); then
    if ! command -v sudo >/dev/null; then
      echo "setup: these Debian packages are missing and sudo is not installed: ${missing[*]}" >&2
      echo "setup: install them as root (apt-get install ${missing[*]}) and run this again" >&2
      exit 1
    fi
    as_root=(sudo)
  fi
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get update -qq
  "${as_root[@]}" env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi

# The icon font and the morphology dictionary come from pinned npm packages, checked against
# the lock file's integrity hashes.
stamp=node_modules/.loventa-lock
if [[ ! -f $stamp ]] || ! cmp -s package-lock.json "$stamp"; then
  npm ci --no-audit --no-fund
  cp package-lock.json "$stamp"
fi

build=${LOVENTA_BUILD_DIR:-$root/build}
if [[ ! -f $build/CMakeCache.txt ]]; then
  cmake -S "$root" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=Release
fi
cmake --build "$build"
