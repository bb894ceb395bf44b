#!/usr/bin/env bash
# Installs the Debian packages the build and the tests need, when they are missing.
set -euo pipefail
missing=()
for pkg in cmake g++ make pkg-config libgtest-dev libcpp-httplib-dev perl libpalm-pdb-perl python3 mandoc dpkg-dev lintian clang-tidy-14 clang-format-14; do
  dpkg -s "$pkg" >/dev/null 2>&1 || missing+=("$pkg")
done
# Vim runs the README's errorformat on real messages (tests/editor_e2e_test.cc).
command -v vim >/dev/null 2>&1 || missing+=(vim)
if ((${#missing[@]})); then
  echo "installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" = 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "${missing[@]}" >/dev/null
fi
