#!/usr/bin/env bash
# Each room of src/ includes only what it may: window-system headers only in their own
# window system's folder, no window system reaching into another's, the toolkit and the
# modules into none. Prints each include that breaks a rule; status 1 if any does.
set -uo pipefail
cd "$(dirname "$0")/../.."
failures=0
# forbid RULE PATTERN FILE...: no include line of the files matches the extended regex.
forbid() {
  local rule=$1 pattern=$2
  shift 2
  local found
  found=$(grep -HnE "^[[:space:]]*#[[:space:]]*include[[:space:]]*[<\"]($pattern)" "$@" 2>/dev/null)
  if [ -n "$found" ]; then
    echo "FAILED: $rule:"
    echo "$found"
    failures=$((failures + 1))
  fi
}
files_outside() { git ls-files -- 'src/*.cpp' 'src/*.h' | grep -v "^$1"; }
files_in() { git ls-files -- "$1*.cpp" "$1*.h"; }

forbid "Xlib outside x11/" 'X11/' $(files_outside src/platform/x11/)
forbid "Wayland headers outside wayland/" \
  'wayland-|xkbcommon/|xdg-shell|xdg-decoration|wlr-' $(files_outside src/platform/wayland/)
forbid "<windows.h> outside win32/" 'windows\.h|platform/win32/windows_header\.h' \
  $(files_outside src/platform/win32/)
forbid "the modules speak only to the toolkit" \
  'platform/(x11|wayland|win32|headless|fontconfig|png)/' \
  $(files_in src/walker/) $(files_in src/shape/) $(files_in src/balloon/)
# The toolkit's own files, but for the one that chooses between Wayland and X11.
toolkit=$(git ls-files -- 'src/platform/*.cpp' 'src/platform/*.h' | grep -E '^src/platform/[^/]+$' |
  grep -v linux_native_system.cpp)
forbid "the toolkit into a window system" 'platform/(x11|wayland|win32|headless)/' $toolkit
for room in x11 wayland win32 headless; do
  others=$(printf '%s\n' x11 wayland win32 headless | grep -vx "$room" | paste -sd '|')
  forbid "$room/ into another window system" "platform/($others)/" \
    $(files_in "src/platform/$room/")
done
forbid "fontconfig/ and png/ into a window system" 'platform/(x11|wayland|win32|headless)/' \
  $(files_in src/platform/fontconfig/) $(files_in src/platform/png/)

[ $failures -eq 0 ] && echo "rooms: every include is where it may be"
[ $failures -eq 0 ]
