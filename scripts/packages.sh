# Debian packages the project needs, and a helper that installs only the missing ones
# (so that a second run does not touch apt at all). Sourced by scripts/test and
# scripts/run.

LUMABREEZE_PACKAGES=(
  cmake ninja-build g++ pkg-config dpkg-dev desktop-file-utils
  googletest libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev
  libstb-dev libsdl2-dev libx11-dev libxext-dev libxfixes-dev libxss-dev
  clang libclang-rt-14-dev clang-format
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
  xvfb xdotool x11-utils x11-apps x11-xserver-utils imagemagick xscreensaver
  mate-screensaver dconf-gsettings-backend libglib2.0-bin dbus-daemon strace
)

ensure_packages() {
  local missing=()
  local package
  for package in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$package" 2>/dev/null | grep -q 'install ok installed'; then
      missing+=("$package")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "Installing missing packages: ${missing[*]}"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  export DEBIAN_FRONTEND=noninteractive
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 update -q
  "${sudo[@]}" apt-get -o DPkg::Lock::Timeout=600 install -y -q --no-install-recommends "${missing[@]}"
}
