#!/usr/bin/env bash
# Builds sanpo.exe for 64-bit Windows with MinGW-w64: build-win32/release/src/sanpo.exe,
# statically linked, so it runs without any DLL beside it, and the zip that carries it
# with its README.txt and LICENSE.txt.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/win32-common.sh

# The build writes the figure icon with a small Windows program, run under Wine.
win32_prefix
win32_step cmake -S . -B "$win32_out/release" -G Ninja -DCMAKE_TOOLCHAIN_FILE="$win32_toolchain" \
  -DCMAKE_BUILD_TYPE=Release -DSANPO_TESTS=OFF -DSANPO_TOOLS=OFF
win32_step ninja -C "$win32_out/release" -j "$(nproc)" sanpo
wineserver -k 2>/dev/null || true
# The zip to hand out: sanpo.exe, README.txt and LICENSE.txt in a folder sanpo-<version>.
(cd "$win32_out/release" && win32_step cpack -G ZIP)
echo "$win32_out/release/src/sanpo.exe"
echo "$win32_out/release/sanpo-$win32_version-win64.zip"
