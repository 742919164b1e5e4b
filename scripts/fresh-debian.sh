#!/usr/bin/env bash
# The README's routes on a fresh Debian 12, as a newcomer takes them: a minimal bookworm
# made by mmdebstrap, these sources copied in (git archive of HEAD), then, as root in a
# chroot, ./run (its packages, the build, the demo on a private Xvfb), and the README's
# plain install and Debian package routes, each line exactly as README.md gives it (its
# `sudo` dropped, being root). Prints how long each took. Too slow for ./test; needs root,
# mmdebstrap and Debian's mirror.
# Usage: scripts/fresh-debian.sh
set -euo pipefail
cd "$(dirname "$0")/.."
if [ "$(id -u)" -ne 0 ]; then
  echo "fresh-debian: run as root: it makes a chroot" >&2
  exit 1
fi
work=$(mktemp -d)
root=$work/root
cleanup() {
  umount "$root/dev" 2>/dev/null || true
  umount "$root/proc" 2>/dev/null || true
  # Never delete through a mount that is still there.
  if mountpoint -q "$root/dev" || mountpoint -q "$root/proc"; then
    echo "fresh-debian: $root is still mounted; left as it is" >&2
  else
    rm -rf --one-file-system "$work"
  fi
}
trap cleanup EXIT

# The README's code blocks under "## Installing": the first is the plain install, the
# second the Debian package.
route() {
  awk -v want="$1" '
    /^## / { inside = ($0 == "## Installing") }
    inside && /^```/ { block++; next }
    inside && block % 2 == 1 && (block + 1) / 2 == want { sub(/^sudo /, ""); sub(/ +#.*$/, ""); print }
  ' README.md
}
plain=$(route 1)
package=$(route 2)
[ -n "$plain" ] && [ -n "$package" ] || { echo "fresh-debian: README.md has no routes" >&2; exit 1; }

started=$SECONDS
mmdebstrap --quiet --variant=apt bookworm "$root" >"$work/mmdebstrap.log" 2>&1 ||
  { tail -n 20 "$work/mmdebstrap.log" >&2; exit 1; }
echo "a fresh bookworm: $((SECONDS - started)) s"
# The newcomer answers apt's question with yes.
echo 'APT::Get::Assume-Yes "true";' >"$root/etc/apt/apt.conf.d/90newcomer-says-yes"
mkdir -p "$root/root/sanpo"
git archive HEAD | tar -x -C "$root/root/sanpo"
mount -t proc proc "$root/proc"
mount --bind /dev "$root/dev"

inside() {
  chroot "$root" /usr/bin/env -i HOME=/root LANG=C.UTF-8 DEBIAN_FRONTEND=noninteractive \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    bash -euo pipefail -c "cd /root/sanpo && $1"
}
step() {
  local name=$1 commands=$2 log=$work/$1.log
  started=$SECONDS
  if ! inside "$commands" >"$log" 2>&1; then
    echo "fresh-debian: $name failed:" >&2
    tail -n 30 "$log" >&2
    exit 1
  fi
  echo "$name: $((SECONDS - started)) s"
}
step "./run (packages, build, demo)" "./run"
step "the plain install" "$plain
/usr/local/bin/sanpo --version | head -n 1
grep -qx 'Exec=/usr/local/bin/sanpo --stop' /usr/local/share/applications/sanpo.desktop"
step "the Debian package" "$package
dpkg-query -W -f='\${Depends}' sanpo | grep -q libstdc++6
/usr/games/sanpo --version | head -n 1"
