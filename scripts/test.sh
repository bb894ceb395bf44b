#!/usr/bin/env bash
# Builds and runs every test: a release build with warnings as errors, a build
# under AddressSanitizer and UndefinedBehaviorSanitizer, and the fuzz targets
# for a bounded time (FUZZ_SECONDS each, default 60; 0 skips them), with
# the layout of every C++ file and clang-tidy over the production sources
# checked too.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/browser-deps.sh
export ASAN_OPTIONS=halt_on_error=1:abort_on_error=1:detect_leaks=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1

# Every C++ file laid out as .clang-format says: a second.
bash scripts/check_format.sh

bash scripts/configure.sh release
ctest --test-dir build/release --output-on-failure --parallel "$(nproc)"

bash scripts/configure.sh asan
ctest --test-dir build/asan --output-on-failure --parallel "$(nproc)"

# The 64-bit ARM cross build, its unit and end-to-end tests under qemu-user
# (skipped, saying so, where the cross tools cannot be installed).
bash scripts/arm.sh

# The Windows cross build, its tests under wine and its ZIP package, whose
# programs write the tour as the Linux build does (skipped, saying so, where
# mingw-w64 and wine cannot be installed).
bash scripts/windows.sh

# clang-tidy over the production sources: well under two minutes.
bash scripts/tidy.sh

if [ "${FUZZ_SECONDS:-60}" != 0 ] && [ -f scripts/fuzz.sh ]; then
  bash scripts/fuzz.sh
fi

# The browser playground: the WebAssembly module against the native programs
# under node, then the page in chromium. Needs emscripten, which
# scripts/playground.sh installs; without it these tests are skipped, and say so.
if bash scripts/playground.sh --check; then
  bash scripts/playground.sh
  node tests/playground/wasm_check.js build/wasm/playground/folio_module.js build/release .
  status=0
  node tests/browser/playground_check.js build/playground/index.html build/release examples || status=$?
  [ "$status" = 0 ] || [ "$status" = 77 ] || exit "$status"
else
  echo "test.sh: SKIPPED the playground's tests: emscripten is not installed and apt-get cannot install it here."
fi
