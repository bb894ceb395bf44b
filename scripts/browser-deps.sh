#!/usr/bin/env bash
# Installs what the browser test of folioview needs, when it is missing: Debian's chromium and, from npm, puppeteer-core.
set -euo pipefail
cd "$(dirname "$0")/.."
sudo_cmd=""
[ "$(id -u)" = 0 ] || sudo_cmd="sudo"
missing=()
dpkg -s chromium >/dev/null 2>&1 || missing+=(chromium)
# A Node.js from elsewhere brings its own npm, which Debian's npm package would conflict with.
command -v node >/dev/null 2>&1 || missing+=(nodejs)
command -v npm >/dev/null 2>&1 || missing+=(npm)
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
# npm warns that puppeteer-core 25 wants a newer Node than Debian's; it works.
if [ ! -d tests/browser/node_modules/puppeteer-core ]; then
  echo "installing: puppeteer-core (npm)"
  npm install --prefix tests/browser --no-audit --no-fund --loglevel=error >/dev/null
fi
