#!/usr/bin/env bash
# Runs clang-tidy (the checks of .clang-tidy) over the production sources with
# the compile commands of build/release, several files at once; fails on any
# finding. Configures build/release first when it has no compile commands.
set -euo pipefail
cd "$(dirname "$0")/.."
tidy=$(command -v clang-tidy-14 || command -v clang-tidy || true)
if [ -z "$tidy" ]; then
  echo "tidy.sh: clang-tidy is not installed (scripts/deps.sh installs it)." >&2
  exit 1
fi
build=build/release
[ -f "$build/compile_commands.json" ] || cmake --preset release >/dev/null
# The generated sources of the build must exist for the files that include them.
cmake --build "$build" --parallel "$(nproc)" >/dev/null

# Every production source: the libraries, the programs, the docs' generator and the playground's units; no tests,
# and not the Windows platform source, which the release build does not compile.
mapfile -t sources < <(git ls-files 'compiler/*.cc' 'container/*.cc' 'folio/*.cc' 'lister/*.cc' 'viewer/*.cc' \
  'docs/*.cc' 'playground/*.cc' | grep -v '_test\.cc$' | grep -v '^container/platform_windows\.cc$')
log=$(mktemp)
trap 'rm -f "$log"' EXIT
# GCC's -fno-fat-lto-objects of the release build is unknown to clang.
status=0
printf '%s\n' "${sources[@]}" |
  xargs -P "$(nproc)" -n 4 "$tidy" -p "$build" --quiet --extra-arg=-Wno-ignored-optimization-argument \
    >"$log" 2>/dev/null || status=$?
if [ "$status" != 0 ] || grep -qE '(warning|error):' "$log"; then
  cat "$log"
  echo "tidy.sh: findings in ${#sources[@]} files (status $status)." >&2
  exit 1
fi
echo "tidy.sh: ${#sources[@]} files, no findings."
