#!/usr/bin/env bash
# Builds sanpo for Windows with MinGW-w64 and runs its tests under Wine on a virtual X
# display: the headless tests on the simulated desktop, the Win32 window system's tests
# on real windows, and sanpo.exe itself as unpacked from the zip the build makes. Prints
# one line when everything passes; on a failure, the failing step's output, and a
# non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/win32-common.sh
. scripts/xvfb.sh
started=$SECONDS
jobs=$(nproc)

# GoogleTest from Debian's sources, built once with the same compiler.
gtest_dir=$win32_root/$win32_out/googletest-install/lib/cmake/GTest
if [ ! -f "$gtest_dir/GTestConfig.cmake" ]; then
  win32_step cmake -S /usr/src/googletest -B "$win32_out/googletest" -G Ninja \
    -DCMAKE_TOOLCHAIN_FILE="$win32_toolchain" -DCMAKE_BUILD_TYPE=Release \
    -Dgtest_force_shared_crt=ON -DCMAKE_INSTALL_PREFIX="$win32_root/$win32_out/googletest-install"
  win32_step ninja -C "$win32_out/googletest" -j "$jobs" install
fi

win32_prefix
# A Japanese UI face, as every Windows has one: Wine finds the machine's fonts through
# fontconfig, and MS UI Gothic becomes the face X11 falls back to for Japanese here, so
# that both window systems measure Japanese text in the same glyphs.
japanese_face=$(fc-match -f '%{family[0]}' 'sans-serif:lang=ja')
win32_step wine reg add 'HKLM\Software\Microsoft\Windows NT\CurrentVersion\FontSubstitutes' \
  /v 'MS UI Gothic' /d "$japanese_face" /f
export SANPO_JAPANESE_FACE=$japanese_face

# Two builds: the real one (sanpo.exe and the tests on real windows), and the headless
# tests with the toolkit's own region calls standing in for Windows' (the simulated
# desktop must see every shaping). Tests are listed when they run, not at build time.
common=(-G Ninja -DCMAKE_TOOLCHAIN_FILE="$win32_toolchain" -DCMAKE_BUILD_TYPE=RelWithDebInfo
  -DSANPO_WERROR=ON -DSANPO_TOOLS=OFF -DGTest_DIR="$gtest_dir" -DCMAKE_GTEST_DISCOVER_TESTS_DISCOVERY_MODE=PRE_TEST)
# The program tests start sanpo.exe as unpacked from the zip, where it lies in a folder
# named after the version.
unpacked=$win32_root/$win32_out/native/unpacked
folder=$unpacked/sanpo-$win32_version
win32_step cmake -S . -B "$win32_out/native" "${common[@]}" -DSANPO_EXE_UNDER_TEST="$folder/sanpo.exe"
win32_step cmake -S . -B "$win32_out/simulated" "${common[@]}" -DSANPO_SIMULATED_WIN_API=ON
win32_step ninja -C "$win32_out/native" -j "$jobs" sanpo sanpo_win32_tests
win32_step ninja -C "$win32_out/simulated" -j "$jobs" sanpo_tests parity_headless_trace

# The zip holds exactly the program, its README and its licence in one folder, the texts
# with Windows line ends.
rm -rf "$unpacked" "$win32_out"/native/sanpo-*-win64.zip
(cd "$win32_out/native" && win32_step cpack -G ZIP)
zip=$(echo "$win32_out"/native/sanpo-*-win64.zip)
win32_step unzip -q "$zip" -d "$unpacked"
listed=$(unzip -Z1 "$zip" | LC_ALL=C sort | tr '\n' ' ')
expected="sanpo-$win32_version/ sanpo-$win32_version/LICENSE.txt sanpo-$win32_version/README.txt"
expected+=" sanpo-$win32_version/sanpo.exe "
if [ "$listed" != "$expected" ]; then
  echo "failed: $zip holds: $listed" >&2
  exit 1
fi
for text in README.txt LICENSE.txt; do
  if grep -q $'[^\r]$' "$folder/$text"; then
    echo "failed: $text in the zip has a line without a Windows line end" >&2
    exit 1
  fi
done

# A display of our own.
SANPO_XVFB_LOG=$win32_log sanpo_start_xvfb || exit 1
stop() {
  wineserver -k 2>/dev/null || true
  sanpo_stop_xvfb
}
trap stop EXIT
export DISPLAY=$SANPO_XVFB_DISPLAY

# Runs a test executable under Wine in the current folder. On a failure it shows the run's
# end, then runs the failed tests once more with GoogleTest's catching off and Wine's trace of
# exceptions on, and shows what was raised, where and in which thread: GoogleTest reports
# anything that is not a C++ standard exception only as "Unknown C++ exception". A run
# passes only with GoogleTest's closing count: a Wine session that ends under it (its
# desktop window closed) ends the test process with status 0 halfway through.
win32_tests() {
  local exe=$1 out
  shift
  out=$(mktemp)
  if wine "./$exe" --gtest_brief=1 "$@" >"$out" 2>&1 &&
    grep -q '^\[==========\] [0-9]* tests\? from .* ran\.' "$out"; then
    cat "$out" >>"$win32_log"
    rm -f "$out"
    return 0
  fi
  echo "failed: wine $exe in $(basename "$PWD") (load: $(cut -d' ' -f1-3 /proc/loadavg))" >&2
  tail -n 80 "$out" >&2
  local failed
  failed=$(sed -n 's/^\[  FAILED  \] \([A-Za-z0-9_/.]*\).*/\1/p' "$out" | grep -v '^[0-9]*$' | sort -u | paste -sd: -)
  if [ -n "$failed" ]; then
    echo "-- once more, uncaught, with Wine's trace of exceptions: $failed" >&2
    WINEDEBUG=+seh,+tid timeout 120 wine "./$exe" --gtest_filter="$failed" \
      --gtest_catch_exceptions=0 >"$out" 2>&1 || true
    # Thread names, debug strings and Wine's own start-up calls are raised on every run.
    grep -E 'dispatch_exception code=|^\[|nhandled|Backtrace|^ *[0-9]+ 0x' "$out" |
      grep -vE 'code=(406d1388|40010006|6ba) ' | tail -n 60 >&2
  fi
  rm -f "$out"
  exit 1
}

# The screen's scale comes from this value; a run stopped halfway may have left it set.
desktop_key='HKCU\Control Panel\Desktop'
wine reg delete "$desktop_key" /v LogPixels /f >/dev/null 2>&1 || true

(cd "$win32_out/simulated/tests/headless" && win32_tests sanpo_tests.exe)
# The trace parity test holds the walk on real windows to the simulated build's headless
# trace of it, made by this program on the same screen.
SANPO_HEADLESS_TRACER=$(winepath -w "$win32_root/$win32_out/simulated/tests/parity/parity_headless_trace.exe")
export SANPO_HEADLESS_TRACER
(cd "$win32_out/native/tests/win32" && win32_tests sanpo_win32_tests.exe)

# Once more at 120, 144, 192 and 288 dots per inch: scale 1, 2, 2 and 3, where each
# logical pixel is a block of the screen's and the outlines are the records enlarged.
for dpi in 120 144 192 288; do
  win32_step wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$dpi" /f
  (cd "$win32_out/native/tests/win32" && win32_tests sanpo_win32_tests.exe)
done

# The fonts, the talk band and the version box once more under a Japanese system locale
# and an English one, at 96 and 144 dots per inch. Wine takes its code page from LANG; the
# locales are compiled once into the build's own folder. Under code page 932 GDI maps a
# Latin face asked in the default character set to a Japanese one.
locales_started=$SECONDS
locales=$win32_root/$win32_out/locales
mkdir -p "$locales"
for run in "ja_JP 932 411" "en_US 1252 409"; do
  read -r locale code_page lcid <<<"$run"
  if [ ! -d "$locales/$locale.UTF-8" ]; then
    win32_step localedef -i "$locale" -f UTF-8 "$locales/$locale.UTF-8"
  fi
  # Every Wine command in the locale: a change of code page makes Wine rewrite its font
  # substitutes at the next start.
  (
    export LOCPATH=$locales LANG=$locale.UTF-8 SANPO_CODE_PAGE=$code_page SANPO_LCID=$lcid
    cd "$win32_out/native/tests/win32"
    for dpi in 96 144; do
      win32_step wine reg add "$desktop_key" /v LogPixels /t REG_DWORD /d "$dpi" /f
      win32_tests sanpo_win32_tests.exe --gtest_filter='Win32FontsTest.*'
    done
  )
done
win32_step wine reg delete "$desktop_key" /v LogPixels /f

echo "win32: all tests pass under Wine ($((SECONDS - started)) s, the other locales' runs" \
  "$((SECONDS - locales_started)) s)"
