# The Debian packages sanpo needs; sourced by ./run and ./test.

# Building sanpo, running it, and the pictures of its demo on a private Xvfb.
SANPO_RUN_PACKAGES=(
  cmake ninja-build g++ pkg-config
  libx11-dev libx11-xcb-dev libxext-dev libxft-dev libfontconfig-dev libxrandr-dev libxinerama-dev
  libpng-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation
  xvfb x11-utils
  libwayland-dev libwayland-bin wayland-protocols librust-wayland-protocols-dev libxkbcommon-dev
  libfreetype-dev
)

# What only the tests add: GoogleTest and the X extensions the X11 tests play the user and
# count resources with, the second compiler, formatting (and git, which lists the files),
# sanitizers' runtime, valgrind, the benchmarks' library, the tools' GIF writer, the
# desktops the X11 tests run on, the compositors the Wayland tests run on (Mir's shell
# with its X11 platform and its wallpaper's font), the Windows build under Wine (with the
# locales its Japanese and English runs compile), and Debian's own tools for the
# installed files and the package.
SANPO_TEST_PACKAGES=(
  libgtest-dev libgmock-dev libxtst-dev libxres-dev
  clang clang-format libclang-rt-14-dev valgrind libbenchmark-dev libgif-dev
  xauth x11-xserver-utils
  openbox tint2 xfwm4 xfce4-panel xfconf dbus-daemon picom xcompmgr kwin-x11 kwin-style-breeze icewm
  mutter i3-wm
  sway swaybg grim wtype xwayland kwin-wayland libgl1-mesa-dri python3-dbus
  phoc mir-demos mir-platform-graphics-x fonts-dejavu-core
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64 locales
  desktop-file-utils man-db lintian dpkg-dev fakeroot file unzip
  git
)

# Installs those of the given packages that are missing when run as root; otherwise prints
# the one line to run and stops.
#   sanpo_install_packages PACKAGE...
sanpo_install_packages() {
  local missing=()
  local p
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    local log
    log=$(mktemp)
    # Another install may hold dpkg's lock (a second checkout testing at the same time): wait.
    local wait=(-o DPkg::Lock::Timeout=600)
    if ! { apt-get "${wait[@]}" update -qq &&
      apt-get "${wait[@]}" install -y -qq --no-install-recommends "${missing[@]}"; } \
      >"$log" 2>&1; then
      tail -n 40 "$log" >&2
      rm -f "$log"
      exit 1
    fi
    rm -f "$log"
  else
    echo "sanpo needs these packages; run:"
    echo "  sudo apt-get install -y --no-install-recommends ${missing[*]}"
    exit 1
  fi
}
