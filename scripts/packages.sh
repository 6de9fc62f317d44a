# Debian packages the project needs, and a helper that installs only the missing ones
# (so that a second run does not touch apt at all). Sourced by scripts/test,
# scripts/run, scripts/release and scripts/hunt-flakes.

LUMABREEZE_PACKAGES=(
  cmake ninja-build g++ pkg-config dpkg-dev desktop-file-utils
  googletest libgtest-dev libgmock-dev libbenchmark-dev libmpfr-dev
  libstb-dev libsdl2-dev libx11-dev libxext-dev libxfixes-dev libxss-dev libxtst-dev
  libxdamage-dev
  clang libclang-rt-14-dev clang-format
  g++-mingw-w64-x86-64-posix binutils-mingw-w64-x86-64
  wine wine64
  xvfb xdotool x11-utils x11-apps x11-xserver-utils imagemagick xscreensaver
  mate-screensaver dconf-gsettings-backend libglib2.0-bin dbus-daemon strace
  lintian man-db groff-base libxml2-utils
  wixl msitools faketime zip unzip
  osslsigncode openssl python3 python3-yaml
)

# The 64-bit ARM build that the test command cross-compiles and runs under qemu-user:
# the cross compiler (with its sysroot), the emulator, and the libraries of the Linux
# program and the benchmarks as Debian's arm64 multiarch packages.
LUMABREEZE_ARM64_PACKAGES=(
  g++-aarch64-linux-gnu qemu-user
  libsdl2-dev:arm64 libx11-dev:arm64 libxext-dev:arm64 libbenchmark-dev:arm64
  libstdc++6:arm64
)

# The 32-bit ARM (armhf) build, likewise: its cross compiler and Debian's armhf
# multiarch libraries (qemu-user, above, has its emulator too).
LUMABREEZE_ARMHF_PACKAGES=(
  g++-arm-linux-gnueabihf qemu-user
  libsdl2-dev:armhf libx11-dev:armhf libxext-dev:armhf libbenchmark-dev:armhf
  libstdc++6:armhf
)

# The busy load that scripts/hunt-flakes --load runs beside the tests.
LUMABREEZE_FLAKE_HUNT_PACKAGES=(stress-ng)

# Lets apt install packages of a foreign architecture (multiarch). Its package lists
# come with the next apt-get update, which ensure_packages runs as soon as anything is
# missing.
ensure_architecture() {
  if dpkg --print-foreign-architectures | grep -qx "$1"; then
    return 0
  fi
  echo "Adding the package architecture $1"
  local sudo=()
  if [ "$(id -u)" -ne 0 ]; then sudo=(sudo); fi
  "${sudo[@]}" dpkg --add-architecture "$1"
}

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
