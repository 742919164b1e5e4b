#!/usr/bin/env bash
# What reading the kept font choices costs a warm start (bench/kept_fonts_read.cpp), built
# from this tree and, given a commit, from that commit's reader too, and run on one core
# each in turn. Nothing but the reader's sources and fontconfig is built.
#   bench/kept_fonts_read.sh [BASE_COMMIT] [READINGS]
set -euo pipefail
cd "$(dirname "$0")/.."
base=${1:-}
readings=${2:-400}
out=build-bench-kept
mkdir -p "$out"
flags=$(pkg-config --cflags --libs fontconfig freetype2)
build() {  # SOURCE_ROOT BINARY
  local sources=("$1"/src/platform/font_names.cpp "$1"/src/platform/fontconfig/*.cpp)
  # shellcheck disable=SC2086
  g++ -std=c++20 -O2 -DNDEBUG -I"$1/src" bench/kept_fonts_read.cpp "${sources[@]}" $flags -o "$2"
}
run() {  # NAME BINARY
  local cache
  cache=$(mktemp -d)
  printf '%-10s ' "$1"
  taskset -c "${SANPO_BENCH_CORE:-2}" "$2" "$cache" "$readings"
  rm -rf "$cache"
}
build . "$out/kept_fonts_read"
if [ -n "$base" ]; then
  rm -rf "$out/base" && mkdir -p "$out/base"
  git archive "$base" src | tar -x -C "$out/base"
  build "$out/base" "$out/kept_fonts_read_base"
  run base "$out/kept_fonts_read_base"
fi
run this "$out/kept_fonts_read"
