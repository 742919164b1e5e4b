#!/usr/bin/env bash
# Makes the pictures in docs/ again from the code, so that they cannot drift from it:
#   scripts/docs-pictures.sh
# Builds the tools that draw them in ./test's own folder (build-test/), then writes each
# picture into docs/. Which command makes which picture:
#   frames.png, walk-{a,b}-{left,right}.gif    build-test/tools/contact_sheet docs
#   icon.png                                   build-test/tools/make_icon ICO docs/icon.png
#   hicolor-icons.png                          build-test/dist/hicolor_icons --preview ...
#   headless-walking.png, headless-speaking.png  build-test/tools/headless_demo DIR
#   x11-walker.png, x11-balloon.png, x11-menu.png, x11-version.png,
#   x11-96-and-192-dpi.png                     build-test/tests/x11/x11_snapshots DIR
#   wayland-balloon.png, wayland-menu.png, wayland-version.png
#                                              build-test/tests/wayland/wayland_snapshots DIR
#   wayland-balloon-scale2.png                 build-test/tests/wayland/wayland_snapshots DIR 2
# The X11 pictures are taken on a private Xvfb, the Wayland ones on a private headless
# sway, as the tests start them.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh

[ -f build-test/build.ninja ] ||
  sanpo_step build-test/cmake.log cmake -S . -B build-test -G Ninja -DCMAKE_BUILD_TYPE=Debug \
    -DSANPO_WERROR=ON
sanpo_step build-test/ninja.log ninja -C build-test -j "$(nproc)" contact_sheet make_icon \
  hicolor_icons headless_demo x11_snapshots wayland_snapshots

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
# A picture a tool wrote into the scratch folder, under its name in docs/.
take() {
  [ -f "$work/$1" ] || { echo "docs-pictures: no $1 was made" >&2; exit 1; }
  cp "$work/$1" "docs/$2"
  echo "docs/$2"
}

build-test/tools/contact_sheet docs >/dev/null
echo "docs/frames.png docs/walk-*.gif"
build-test/tools/make_icon "$work/figure.ico" docs/icon.png >/dev/null
echo "docs/icon.png"
build-test/dist/hicolor_icons --preview docs/hicolor-icons.png 16 32 48 64 128 256 >/dev/null
echo "docs/hicolor-icons.png"

build-test/tools/headless_demo "$work" >/dev/null
take walking-2.png headless-walking.png
take speaking.png headless-speaking.png

build-test/tests/x11/x11_snapshots "$work" >/dev/null
for name in x11-walker x11-balloon x11-menu x11-version x11-96-and-192-dpi; do
  take "$name.png" "$name.png"
done

build-test/tests/wayland/wayland_snapshots "$work" >/dev/null
for name in wayland-balloon wayland-menu wayland-version; do take "$name.png" "$name.png"; done
build-test/tests/wayland/wayland_snapshots "$work" 2 >/dev/null
take wayland-balloon-scale2.png wayland-balloon-scale2.png
