#!/usr/bin/env bash
# Runs the kept font choices' fuzz target for SECONDS (default 300) from its seeds alone, in
# a fresh corpus, and prints libFuzzer's final figures: the numbers docs/robustness.md gives.
#   scripts/fuzz-font-choices.sh [SECONDS]
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-300}
. scripts/steps.sh
sanpo_step build-fuzz/cmake.log env CC=clang CXX=clang++ cmake -S . -B build-fuzz -G Ninja \
  -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSANPO_WERROR=ON -DSANPO_FUZZ=ON -DSANPO_TESTS=OFF -DSANPO_TOOLS=OFF
sanpo_step build-fuzz/ninja.log ninja -C build-fuzz font_choices_fuzz
corpus=$(mktemp -d)
trap 'rm -rf "$corpus"' EXIT
build-fuzz/tests/fuzz/font_choices_fuzz -max_total_time="$seconds" -print_final_stats=1 \
  -artifact_prefix=build-fuzz/font_choices- "$corpus" tests/fuzz/corpus/font_choices 2>&1 |
  grep -E '^(#[0-9]+[[:space:]]+DONE|stat::|==[0-9]+==ERROR|SUMMARY)' || true
echo "corpus at the end: $(find "$corpus" -type f | wc -l) inputs, $(du -sk "$corpus" | cut -f1) KB"
