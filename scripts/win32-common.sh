# Shared by build-win32.sh and test-win32.sh: the cross build's folders, its Wine prefix
# and a quiet way to run a step. Sourced from the repository's root.

. scripts/steps.sh

win32_root=$PWD
win32_out=build-win32
win32_toolchain=$win32_root/cmake/mingw-w64-x86_64.cmake
win32_log=$win32_root/$win32_out/steps.log
# The program's version, as the project names it: the zip's name and its folder's.
win32_version=$(sed -n 's/^project(sanpo VERSION \([0-9.]*\).*/\1/p' CMakeLists.txt)
mkdir -p "$win32_out"
: >"$win32_log"

# The programs the build runs (the icon writer) and the tests run in this prefix, never
# in the user's own. No Mono or Gecko: nothing here needs them, and asking for them stalls.
export WINEPREFIX=$win32_root/$win32_out/wineprefix
export WINEARCH=win64
export WINEDEBUG=-all
export WINEDLLOVERRIDES="mscoree,mshtml="

# Runs a step with its output added to the one log of the Windows steps; on failure shows
# the step's error and stops.
win32_step() { sanpo_step --append "$win32_log" "$@" || exit 1; }

# Makes the Wine prefix once (about 15 s) and reuses it afterwards.
win32_prefix() {
  if [ ! -f "$WINEPREFIX/system.reg" ]; then
    win32_step wineboot -i
  fi
  # Without a window manager on the display, Wine waits for one at every window change;
  # unmanaged windows need none.
  if ! grep -q '"Managed"="N"' "$WINEPREFIX/user.reg" 2>/dev/null; then
    win32_step wine reg add 'HKCU\Software\Wine\X11 Driver' /v Managed /d N /f
    win32_step wineserver -w
  fi
}
