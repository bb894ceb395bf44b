#!/bin/sh
# Builds the Debian package of a build directory and checks it without installing it:
# check_package.sh BUILD EXAMPLES. The package is unpacked with dpkg-deb -x into a
# temporary directory, its control fields are checked, Debian's lintian must report no error
# and no warning, and its programs run the example.
set -eu
build=$1
examples=$2
here=$(dirname "$0")
work=$(mktemp -d "${TMPDIR:-/tmp}/folio-package.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check_package.sh: $*" >&2
  exit 1
}

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G DEB -B "$work/out" >cpack.log 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
deb=$(find "$work/out" -maxdepth 1 -name '*.deb' | head -n 1)
[ -n "$deb" ] || fail "cpack made no .deb"

dpkg-deb -I "$deb" >"$work/info.txt"
for field in Package Version Maintainer Description Depends; do
  grep -q "^ $field: ." "$work/info.txt" || fail "the package has no $field field: $(cat "$work/info.txt")"
done
grep -q '^ Depends:.*libc6' "$work/info.txt" || fail "the computed dependencies lack libc6"

dpkg-deb -x "$deb" "$work/root"
sh "$here/check_install.sh" --tree "$work/root/usr" "$examples"

# The newest changelog entry is the package's version.
version=$(dpkg-deb -f "$deb" Version)
gzip -dc "$work/root/usr/share/doc/folio/changelog.gz" | head -n 1 | grep -qF "folio ($version)" ||
  fail "the changelog's newest entry is not version $version: add one to cmake/debian/changelog"

# lintian (scripts/deps.sh installs it) finds no error and no warning; its
# notes for information only do not count. Any other failure of its own
# fails too.
command -v lintian >/dev/null 2>&1 || fail "lintian is not installed (scripts/deps.sh installs it)"
lintian --fail-on error,warning "$deb" >"$work/lintian.out" 2>&1 ||
  { cat "$work/lintian.out"; fail "lintian finds fault with $(basename "$deb")"; }
echo "check_package.sh: $(basename "$deb") unpacks, runs the example and is clean for lintian"
