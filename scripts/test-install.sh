#!/usr/bin/env bash
# Builds sanpo optimised with GCC, as a user or a packager would, and checks what it
# installs with Debian's own tools: the exact file list of a DESTDIR install, the
# desktop entry (desktop-file-validate, not even a hint), the manual page (man
# --warnings), and the Debian package CPack makes (its layout, its dependencies, that its
# program starts, lintian).
# Prints one line when all is well; on a failure, what was wrong, and a non-zero status.
set -euo pipefail
cd "$(dirname "$0")/.."
. scripts/steps.sh
. scripts/xvfb.sh
started=$SECONDS
out=build-install

# The whole tree, benchmarks too, so that warnings GCC gives only when it optimises
# fully (the other builds of ./test are GCC's Debug and Clang's Release) stop it.
sanpo_step $out/cmake.log cmake -S . -B $out -G Ninja -DCMAKE_BUILD_TYPE=Release \
  -DSANPO_WERROR=ON -DSANPO_BENCH=ON
sanpo_step $out/ninja.log ninja -C $out -j "$(nproc)"

fail() {
  echo "install: $*" >&2
  exit 1
}

# Exactly these files, wherever the prefix.
root=$PWD/$out/destdir
rm -rf "$root"
DESTDIR=$root sanpo_step $out/install.log cmake --install $out --prefix /opt/sanpo
expected=(
  bin/sanpo
  share/applications/sanpo.desktop
  share/doc/sanpo/LICENSE
  share/icons/hicolor/128x128/apps/sanpo.png
  share/icons/hicolor/16x16/apps/sanpo.png
  share/icons/hicolor/256x256/apps/sanpo.png
  share/icons/hicolor/32x32/apps/sanpo.png
  share/icons/hicolor/48x48/apps/sanpo.png
  share/icons/hicolor/64x64/apps/sanpo.png
  share/man/man6/sanpo.6
)
installed=$(cd "$root/opt/sanpo" && find . -type f -printf '%P\n' | LC_ALL=C sort)
if [ "$installed" != "$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)" ]; then
  diff <(printf '%s\n' "${expected[@]}" | LC_ALL=C sort) <(echo "$installed") >&2 || true
  fail "the install does not hold exactly the expected files (- expected, + installed)"
fi
[ "$(find "$root" -mindepth 1 -maxdepth 1)" = "$root/opt" ] || fail "files outside the prefix"

# Each icon is as large as its folder says.
for icon in "$root"/opt/sanpo/share/icons/hicolor/*/apps/sanpo.png; do
  side=$(basename "$(dirname "$(dirname "$icon")")")
  file -b "$icon" | grep -q "^PNG image data, ${side/x/ x }," || fail "$icon: $(file -b "$icon")"
done

desktop=$root/opt/sanpo/share/applications/sanpo.desktop
report=$(desktop-file-validate "$desktop" 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate: $report"
grep -qx "Exec=sanpo" "$desktop" || fail "the installed desktop entry does not start sanpo by name"

report=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/opt/sanpo/share/man/man6/sanpo.6" \
  2>&1 >/dev/null) || fail "man cannot render the manual page: $report"
[ -z "$report" ] || fail "man --warnings: $report"

# The Debian package.
rm -f $out/*.deb
(cd $out && sanpo_step cpack.log cpack -G DEB)
deb=$(echo $out/sanpo_*.deb)
[ -f "$deb" ] || fail "cpack made no .deb"
contents=$(dpkg-deb -c "$deb" | awk '{print $1, $6}')
for entry in "-rwxr-xr-x ./usr/games/sanpo" "-rw-r--r-- ./usr/share/man/man6/sanpo.6.gz" \
  "-rw-r--r-- ./usr/share/doc/sanpo/copyright" "-rw-r--r-- ./usr/share/doc/sanpo/changelog.gz" \
  "-rw-r--r-- ./usr/share/applications/sanpo.desktop" \
  "-rw-r--r-- ./usr/share/icons/hicolor/256x256/apps/sanpo.png"; do
  grep -qxF -- "$entry" <<<"$contents" || fail "the package lacks $entry"
done
if grep -E 'usr/bin/|/LICENSE$|sanpo\.6$' <<<"$contents" >&2; then
  fail "the package holds the plain install's layout too"
fi
packaged_desktop=$out/packaged/sanpo.desktop
mkdir -p $out/packaged
dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/share/applications/sanpo.desktop >$packaged_desktop
grep -qx "Exec=/usr/games/sanpo" $packaged_desktop ||
  fail "the packaged desktop entry does not start /usr/games/sanpo"
report=$(desktop-file-validate $packaged_desktop 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate on the packaged entry: $report"
depends=$(dpkg-deb -f "$deb" Depends)
grep -qF "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic" <<<"$depends" ||
  fail "the package does not depend on a Japanese font: $depends"
grep -q "libx11-6" <<<"$depends" || fail "no dependencies from the binary: $depends"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/games/sanpo >$out/packaged/sanpo
chmod +x $out/packaged/sanpo
file -b $out/packaged/sanpo | grep -q ", stripped" || fail "the packaged program is not stripped"

# The packaged program starts and walks on an X server of its own for two seconds.
sanpo_start_xvfb || fail "no X server to start the packaged program on"
sanpo=""
stop() {
  [ -z "$sanpo" ] || kill "$sanpo" 2>/dev/null || true
  sanpo_stop_xvfb
  wait 2>/dev/null || true
}
trap stop EXIT
env -u WAYLAND_DISPLAY DISPLAY=$SANPO_XVFB_DISPLAY $out/packaged/sanpo 2>$out/packaged/sanpo.log &
sanpo=$!
sleep 2
kill -0 "$sanpo" 2>/dev/null || fail "the packaged program ended at once: $(cat $out/packaged/sanpo.log)"
stop
trap - EXIT

# Errors and warnings fail; every tag left is listed in docs/packaging.md.
report=$(lintian --fail-on error,warning --display-info "$deb" 2>&1) ||
  fail "lintian on $(basename "$deb"):"$'\n'"$report"
echo "install: the files, the desktop entry, the manual page and the package pass ($((SECONDS - started)) s)"
