#!/usr/bin/env bash
# How large the code is and how much of it repeats, at each given revision:
#   scripts/house-figures.sh REV...
# For each: the lines of the source, build and script files git tracks there, and the
# first line of `duplicates` over the same files (pairs of places sharing six or more
# lines). Reads the revisions from git; the working tree is left alone.
set -euo pipefail
cd "$(dirname "$0")/.."
[ $# -gt 0 ] || { echo "usage: scripts/house-figures.sh REV..." >&2; exit 2; }
for rev in "$@"; do
  tree=$(mktemp -d)
  git archive "$rev" | tar -x -C "$tree"
  lines=$(cd "$tree" && find . -type f \( -name '*.cpp' -o -name '*.h' -o -name '*.sh' \
    -o -name '*.cmake' -o -name CMakeLists.txt -o -name run -o -name test \) -print0 |
    xargs -0 cat | wc -l)
  pairs=$(duplicates --repo "$tree" --seconds 120 | head -n 1)
  echo "$(git rev-parse --short "$rev"): $lines lines; $pairs"
  rm -rf "$tree"
done
