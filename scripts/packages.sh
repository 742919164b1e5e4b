# The Debian packages the build, the tests and the demos need; sourced by ./run and ./test.
SANPO_PACKAGES=(
  cmake ninja-build g++ clang clang-format libclang-rt-14-dev pkg-config
  libgtest-dev libgmock-dev valgrind libbenchmark-dev libpng-dev libgif-dev
  libx11-dev libxext-dev libxft-dev libfontconfig-dev libxtst-dev libxres-dev
  libxrandr-dev libxinerama-dev
  fonts-ipafont-gothic fonts-ipafont-mincho fonts-liberation
  xvfb xauth x11-utils x11-xserver-utils
  openbox tint2 xfwm4 xfce4-panel xfconf dbus-daemon picom xcompmgr
  g++-mingw-w64-x86-64-posix mingw-w64-tools wine wine64
)

# Installs what is missing when run as root; otherwise prints the one line to run and stops.
sanpo_install_packages() {
  local missing=()
  local p
  for p in "${SANPO_PACKAGES[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: ${missing[*]}"
    export DEBIAN_FRONTEND=noninteractive
    apt-get update -qq >/dev/null
    apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
  else
    echo "sanpo needs these packages; run:"
    echo "  sudo apt-get install -y ${missing[*]}"
    exit 1
  fi
}
