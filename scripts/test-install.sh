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
# By its full path, also from its Stop action: the prefix's bin/ need not be on the PATH.
[ "$(grep -c '^Exec=' "$desktop")" = 2 ] && grep -qx "Exec=/opt/sanpo/bin/sanpo" "$desktop" &&
  grep -qx "Exec=/opt/sanpo/bin/sanpo --stop" "$desktop" ||
  fail "the installed desktop entry does not start /opt/sanpo/bin/sanpo and stop it with --stop"

# Whatever the prefix, the entry names the program as the desktop entry format wants:
# quoted where the path has a reserved character, `%` doubled, `$` and `\` escaped; a
# prefix with a line break, which no entry can name, stops the install.
odd=$out/odd-prefix
while IFS='|' read -r prefix exec; do
  rm -rf "$odd"
  DESTDIR=$odd sanpo_step $out/odd-prefix.log cmake --install $out --prefix "$prefix" --component program
  entry="$odd$prefix/share/applications/sanpo.desktop"
  report=$(desktop-file-validate "$entry" 2>&1) || true
  [ -z "$report" ] || fail "desktop-file-validate with the prefix '$prefix': $report"
  grep -qxF "Exec=$exec" "$entry" && grep -qxF "Exec=$exec --stop" "$entry" ||
    fail "with the prefix '$prefix' the entry says: $(grep '^Exec=' "$entry")"
done <<'PREFIXES'
/opt/my games|"/opt/my games/bin/sanpo"
/opt/100%|/opt/100%%/bin/sanpo
/opt/$HOME|"/opt/\\$HOME/bin/sanpo"
/opt/さんぽ|/opt/さんぽ/bin/sanpo
PREFIXES
rm -rf "$odd"
if DESTDIR=$odd cmake --install $out --prefix $'/opt/a\nb' --component program >$out/odd-prefix.log 2>&1 ||
  ! grep -q "the install prefix has a line break" $out/odd-prefix.log; then
  fail "a prefix with a line break was installed: $(tail -n 5 $out/odd-prefix.log)"
fi
rm -rf "$odd"

report=$(LC_ALL=C.UTF-8 MANWIDTH=80 man --warnings -E UTF-8 -l "$root/opt/sanpo/share/man/man6/sanpo.6" \
  2>&1 >/dev/null) || fail "man cannot render the manual page: $report"
[ -z "$report" ] || fail "man --warnings: $report"

# The Debian package, made twice, each time in a tree configured as the README says.
readme_configure=$(grep -m 1 -E '^cmake -S \. -B build-deb ' README.md) ||
  fail "the README gives no configure line for the Debian package"
read -r -a configure <<<"$readme_configure"
debs=()
for tree in deb-a deb-b; do
  sanpo_step $out/$tree/cmake.log "${configure[@]/#build-deb/$out/$tree}"
  sanpo_step $out/$tree/ninja.log ninja -C $out/$tree -j "$(nproc)"
  rm -f $out/$tree/*.deb
  (cd $out/$tree && sanpo_step cpack.log cpack -G DEB)
  debs+=("$(echo $out/$tree/sanpo_*.deb)")
  [ -f "${debs[-1]}" ] || fail "cpack made no .deb in $out/$tree"
done
cmp -s "${debs[0]}" "${debs[1]}" ||
  fail "two builds of the same tree made different packages: $(cmp "${debs[0]}" "${debs[1]}")"
deb=${debs[0]}

# Without `file` and dpkg-dev's tools on the PATH, cpack stops and says what to install
# rather than make a package without the program's dependencies.
bare=$out/bare-path
rm -rf "$bare"
mkdir -p "$bare"
IFS=: read -r -a path_dirs <<<"$PATH"
for dir in "${path_dirs[@]}"; do
  for tool in "$dir"/*; do
    name=${tool##*/}
    case $name in file | dpkg-*) continue ;; esac
    [ -e "$bare/$name" ] || ln -s "$tool" "$bare/$name"
  done
done
rm -f $out/deb-b/*.deb
if (cd $out/deb-b && PATH=$PWD/../bare-path cpack -G DEB) >$out/bare-path.log 2>&1; then
  fail "cpack made a package without file and dpkg-shlibdeps"
fi
tr -s ' \n' '  ' <$out/bare-path.log |
  grep -qF "needs programs that are not installed: file (package file), dpkg-shlibdeps (package dpkg-dev)" || fail "cpack without file and dpkg-shlibdeps: $(cat $out/bare-path.log)"
[ -z "$(ls $out/deb-b/*.deb 2>/dev/null)" ] || fail "a package was left behind"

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
grep -qx "Exec=/usr/games/sanpo" $packaged_desktop &&
  grep -qx "Exec=/usr/games/sanpo --stop" $packaged_desktop ||
  fail "the packaged desktop entry does not start /usr/games/sanpo and stop it with --stop"
report=$(desktop-file-validate $packaged_desktop 2>&1) || true
[ -z "$report" ] || fail "desktop-file-validate on the packaged entry: $report"
depends=$(dpkg-deb -f "$deb" Depends)
grep -qF "fonts-ipafont-gothic | fonts-noto-cjk | fonts-vlgothic" <<<"$depends" ||
  fail "the package does not depend on a Japanese font: $depends"
grep -q "libx11-6" <<<"$depends" || fail "no dependencies from the binary: $depends"
grep -q "libstdc++6" <<<"$depends" || fail "the package does not depend on libstdc++6: $depends"
[ "$(dpkg-deb -f "$deb" Section)" = games ] || fail "the package is not in section games"
dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/games/sanpo >$out/packaged/sanpo
chmod +x $out/packaged/sanpo
file -b $out/packaged/sanpo | grep -q ", stripped" || fail "the packaged program is not stripped"
readelf -d $out/packaged/sanpo | grep -q 'NEEDED.*\[libstdc++\.so\.6\]' ||
  fail "the packaged program does not link the shared C++ runtime"

# The copyright file in Debian's machine-readable form, the licence's text in full.
copyright=$out/packaged/copyright
dpkg-deb --fsys-tarfile "$deb" | tar -x -O ./usr/share/doc/sanpo/copyright >$copyright
[ "$(head -n 1 $copyright)" = "Format: https://www.debian.org/doc/packaging-manuals/copyright-format/1.0/" ] &&
  [ "$(grep -c '^License: Expat$' $copyright)" = 2 ] && grep -qx "Files: \*" $copyright &&
  grep -qx " Permission is hereby granted, free of charge, to any person obtaining a copy" $copyright ||
  fail "the copyright file is not in the machine-readable form: $(cat $copyright)"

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
# The desktop entry's Stop action ends it, as the desktop would run it.
stop_exec=$(sed -n '/^\[Desktop Action Stop\]/,/^\[/s/^Exec=//p' $packaged_desktop)
read -r -a stop_command <<<"${stop_exec/#\/usr\/games\/sanpo/$out/packaged/sanpo}"
env -u WAYLAND_DISPLAY DISPLAY=$SANPO_XVFB_DISPLAY "${stop_command[@]}" ||
  fail "the Stop action ($stop_exec) ended with status $?"
kill -0 "$sanpo" 2>/dev/null && fail "the Stop action returned with the program still running"
wait "$sanpo" 2>/dev/null || true
sanpo=""
stop
trap - EXIT

# Every tag fails, down to the level of information: none is left.
report=$(lintian --fail-on error,warning,info --display-info "$deb" 2>&1) ||
  fail "lintian on $(basename "$deb"):"$'\n'"$report"
echo "install: the files, the desktop entry, the manual page and the package pass ($((SECONDS - started)) s)"
