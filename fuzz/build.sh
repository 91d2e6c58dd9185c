#!/bin/sh
# Builds the libFuzzer target of the scenario reader with AddressSanitizer and
# UndefinedBehaviorSanitizer (Debian: clang, libclang-rt-14-dev), apart from the main build.
#   fuzz/build.sh [OUTDIR]            then   OUTDIR/scnsfuzz -max_total_time=600 fuzz/corpus
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../build-fuzz}
mkdir -p "$out"
${CXX:-clang++} -std=c++17 -g -O1 -fPIC -fno-omit-frame-pointer \
  -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
  -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_FOREACH \
  -I"$here/../src" $(pkg-config --cflags Qt5Core) \
  "$here/scnsfuzztarget.cpp" "$here"/../src/scenario/file/*.cpp \
  $(pkg-config --libs Qt5Core) -o "$out/scnsfuzz"
echo "$out/scnsfuzz"
