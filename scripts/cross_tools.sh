# What the cross builds share (sourced by scripts/arm.sh and scripts/windows.sh).

# install_missing PACKAGE...: installs the Debian packages that are missing;
# fails when apt-get cannot install them (no network, no root).
install_missing() {
  local missing=() pkg
  for pkg in "$@"; do
    dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
  done
  ((${#missing[@]})) || return 0
  echo "installing: ${missing[*]}"
  local sudo_cmd=""
  [ "$(id -u)" = 0 ] || sudo_cmd="sudo"
  command -v apt-get >/dev/null 2>&1 || return 1
  [ -z "$sudo_cmd" ] || command -v sudo >/dev/null 2>&1 || return 1
  $sudo_cmd apt-get update -qq || return 1
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null ||
    return 1
}

# build_googletest NAME TOOLCHAIN: GoogleTest from Debian's sources
# (libgtest-dev), built with the toolchain file and installed in
# build/gtest-NAME, where the preset NAME looks for it.
build_googletest() {
  local name=$1 toolchain=$2
  local prefix=build/gtest-$name
  [ -f "$prefix/lib/cmake/GTest/GTestConfig.cmake" ] && return 0
  local generator=()
  command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
  cmake -S /usr/src/googletest -B "build/gtest-$name-build" "${generator[@]}" -DCMAKE_TOOLCHAIN_FILE="$PWD/$toolchain" \
    -DCMAKE_BUILD_TYPE=Release -DBUILD_GMOCK=OFF -DCMAKE_INSTALL_PREFIX="$PWD/$prefix" -DCMAKE_INSTALL_LIBDIR=lib \
    >/dev/null
  cmake --build "build/gtest-$name-build" --parallel "$(nproc)"
  cmake --install "build/gtest-$name-build" >/dev/null
}
