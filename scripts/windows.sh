#!/usr/bin/env bash
# The Windows cross build (Debian's mingw-w64, linked statically) in
# build/windows: its unit and end-to-end tests under wine, then its ZIP
# package, whose programs compile, list and preview the tour under wine with
# the Linux build's bytes (scripts/check_windows_package.sh). GoogleTest is
# built for Windows from /usr/src/googletest first. Installs mingw-w64 and
# wine when they are missing; when they cannot be installed, says so and
# skips the build (status 0). Wine keeps its settings in build/wine.
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cross_tools.sh

if ! install_missing g++-mingw-w64-x86-64-posix wine wine64; then
  echo "windows: SKIPPED, no Windows build, tests or package: mingw-w64 (g++-mingw-w64-x86-64-posix) and wine are missing and could not be installed"
  exit 0
fi
export WINEPREFIX="$PWD/build/wine" WINEDEBUG=-all
# Made once, before the build's test discovery starts the first program;
# without Mono and Gecko, which nothing here needs and which wine would offer
# to download.
if [ ! -f "$WINEPREFIX/system.reg" ]; then
  WINEDLLOVERRIDES="mscoree,mshtml=" wineboot --init >/dev/null 2>&1
  wineserver -w
fi
build_googletest windows cmake/x86_64-w64-mingw32.cmake
bash scripts/configure.sh windows
ctest --test-dir build/windows --output-on-failure --parallel "$(nproc)"
bash scripts/configure.sh release >/dev/null
bash scripts/check_windows_package.sh build/windows build/release examples
