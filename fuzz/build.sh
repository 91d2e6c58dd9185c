#!/bin/sh
# Builds the libFuzzer targets of the readers of outside bytes written by hand, with
# AddressSanitizer and UndefinedBehaviorSanitizer (Debian: clang, libclang-rt-14-dev), apart from
# the main build:
#   scnsfuzz  the scenario file          OUTDIR/scnsfuzz -max_total_time=600 fuzz/corpus
#   mp4fuzz   an MP4 file's length       OUTDIR/mp4fuzz -max_total_time=600 fuzz/mp4corpus
#   mkvfuzz   a Matroska file's length   OUTDIR/mkvfuzz -max_total_time=600 fuzz/mkvcorpus
#   avifuzz   an AVI file's length       OUTDIR/avifuzz -max_total_time=600 fuzz/avicorpus
# Usage: fuzz/build.sh [OUTDIR]
set -e
here=$(cd "$(dirname "$0")" && pwd)
out=${1:-$here/../build-fuzz}
mkdir -p "$out"
build() {
  name=$1
  shift
  ${CXX:-clang++} -std=c++17 -g -O1 -fPIC -fno-omit-frame-pointer \
    -fsanitize=fuzzer,address,undefined -fno-sanitize-recover=undefined \
    -DQT_NO_CAST_FROM_ASCII -DQT_NO_CAST_TO_ASCII -DQT_NO_FOREACH \
    -I"$here/../src" $(pkg-config --cflags Qt5Core) \
    "$@" $(pkg-config --libs Qt5Core) -o "$out/$name"
  echo "$out/$name"
}
build scnsfuzz "$here/scnsfuzztarget.cpp" "$here"/../src/scenario/file/*.cpp
for reader in mp4 mkv avi; do
  build ${reader}fuzz "$here/${reader}fuzztarget.cpp" "$here/../src/scenario/media/mediaheader.cpp"
done
