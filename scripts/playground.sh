#!/usr/bin/env bash
# Builds the browser playground into build/playground/index.html, one file that
# works from file:// and from any static web host: the libraries built for
# WebAssembly by Debian's emscripten, the editor (CodeMirror, from npm) bundled
# by esbuild, and the tour. Installs what is missing first. With --check, only
# says whether emscripten is there or can be installed (exit 0) or not (exit 1).
set -euo pipefail
cd "$(dirname "$0")/.."
sudo_cmd=""
[ "$(id -u)" = 0 ] || sudo_cmd="sudo"

install_missing() {
  local missing=()
  dpkg -s emscripten >/dev/null 2>&1 || missing+=(emscripten)
  command -v node >/dev/null 2>&1 || missing+=(nodejs)
  command -v npm >/dev/null 2>&1 || missing+=(npm)
  command -v ninja >/dev/null 2>&1 || missing+=(ninja-build)
  ((${#missing[@]})) || return 0
  echo "installing: ${missing[*]}"
  # Another apt run may hold the lock for a while.
  for attempt in 1 2 3; do
    if $sudo_cmd apt-get update -qq &&
      DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null; then
      return 0
    fi
    echo "apt-get failed (attempt $attempt); retrying in 15 s"
    sleep 15
  done
  return 1
}

if [ "${1:-}" = --check ]; then
  install_missing >/dev/null 2>&1 && dpkg -s emscripten >/dev/null 2>&1
  exit
fi

bash scripts/deps.sh
install_missing
# The image's node is not Debian's; emscripten's own tools need Debian's modules.
export NODE_PATH=/usr/share/nodejs

# The editor and the bundler, as the lock file pins them.
if [ ! -d playground/web/node_modules/@codemirror/view ] || [ ! -d playground/web/node_modules/esbuild ]; then
  echo "installing: CodeMirror and esbuild (npm)"
  npm ci --prefix playground/web --no-audit --no-fund --loglevel=error >/dev/null
fi

# The native build: the generator of the editor's keyword lists, and the
# programs the playground's tests compare with.
jobs=$(nproc)
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -f build/release/CMakeCache.txt ] || cmake --preset release "${generator[@]}" >/dev/null
cmake --build --preset release --parallel "$jobs" --target playground_words foliobuild folioread folioview

# The WebAssembly build: only the module, without tests.
[ -f build/wasm/CMakeCache.txt ] ||
  emcmake cmake -S . -B build/wasm "${generator[@]}" -DCMAKE_BUILD_TYPE=Release -DFOLIO_TESTS=OFF >/dev/null
cmake --build build/wasm --parallel "$jobs" --target folio_module

build/release/playground/playground_words build/wasm/playground/words.js
images=()
# The tour's image database goes with it when the tour names it.
grep -qiE '^[[:space:]]*PNTFILE[[:space:]]+art\.pdb' examples/tour.txt && images+=(examples/art.pdb)
node playground/web/build.mjs build/wasm/playground/words.js build/wasm/playground/folio_module.js \
  examples/tour.txt build/playground/index.html "${images[@]}"
echo "Wrote build/playground/index.html ($(stat -c %s build/playground/index.html) bytes)"
