#!/usr/bin/env bash
# Configures (once) and builds one build directory from a preset of
# CMakePresets.json: configure.sh PRESET [cmake options...], where PRESET is
# release, asan or fuzz, or its build directory build/PRESET. Ninja is used
# when it is installed.
set -euo pipefail
cd "$(dirname "$0")/.."
preset=${1#build/}
shift
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -f "build/$preset/CMakeCache.txt" ] || cmake --preset "$preset" "${generator[@]}" "$@" >/dev/null
cmake --build --preset "$preset" --parallel "$(nproc)"
