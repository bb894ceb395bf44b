#!/usr/bin/env bash
# The 64-bit ARM cross build (Debian's g++-aarch64-linux-gnu) and its unit and
# end-to-end tests under qemu-user, in build/aarch64. GoogleTest is built for
# the target from /usr/src/googletest first. Installs the cross tools when
# they are missing; when they cannot be installed, says so and skips the
# build (status 0).
set -euo pipefail
cd "$(dirname "$0")/.."
source scripts/cross_tools.sh

if ! install_missing g++-aarch64-linux-gnu qemu-user; then
  echo "aarch64: SKIPPED, no ARM build or tests: g++-aarch64-linux-gnu and qemu-user are missing and could not be installed"
  exit 0
fi
build_googletest aarch64 cmake/aarch64-linux-gnu.cmake
bash scripts/configure.sh aarch64
ctest --test-dir build/aarch64 --output-on-failure --parallel "$(nproc)"
