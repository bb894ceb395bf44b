#!/bin/sh
# Builds the Debian package of a build directory and checks it without installing it:
# check_package.sh BUILD EXAMPLES. The package is unpacked with dpkg-deb -x into a
# temporary directory, its control fields are checked, and its programs run the example.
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
echo "check_package.sh: $(basename "$deb") unpacks and runs the example"
