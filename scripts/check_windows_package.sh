#!/bin/sh
# Builds the ZIP package of a Windows build and checks it:
# check_windows_package.sh WINDOWS_BUILD LINUX_BUILD EXAMPLES. The package must hold
# exactly the three programs, their manual pages as HTML, the README, the language
# reference and the example; its programs must need no DLL but the system's; and under
# wine they must compile, list and preview the tour into the very bytes that the Linux
# build's programs write.
set -eu
build=$(cd "$1" && pwd)
linux=$(cd "$2" && pwd)
examples=$(cd "$3" && pwd)
work=$(mktemp -d "${TMPDIR:-/tmp}/folio-zip.XXXXXX")
trap 'rm -rf "$work"' EXIT

fail() {
  echo "check_windows_package.sh: $*" >&2
  exit 1
}

(cd "$work" && cpack --config "$build/CPackConfig.cmake" -G ZIP -B "$work/out" >cpack.log 2>&1) ||
  { cat "$work/cpack.log"; fail "cpack failed"; }
zip=$(find "$work/out" -maxdepth 1 -name '*.zip' | head -n 1)
[ -n "$zip" ] || fail "cpack made no .zip"
top=$(basename "$zip" .zip)

(cd "$work" && cmake -E tar xf "$zip")
expected="README.md
examples/art.pdb
examples/tour.txt
foliobuild.exe
folioread.exe
folioview.exe
language.md
man/foliobuild.html
man/folioread.html
man/folioview.html"
found=$(cd "$work/$top" && find . -type f | sed 's|^\./||' | LC_ALL=C sort)
[ "$found" = "$expected" ] || fail "the package holds
$found
instead of
$expected"

for program in foliobuild folioread folioview; do
  dlls=$(x86_64-w64-mingw32-objdump -p "$work/$top/$program.exe" | sed -n 's/^[[:space:]]*DLL Name: //p')
  for dll in $dlls; do
    case $(echo "$dll" | tr 'A-Z' 'a-z') in
      kernel32.dll | msvcrt.dll | user32.dll | advapi32.dll) ;;
      *) fail "$program.exe needs $dll, which Windows does not have" ;;
    esac
  done
done

# The tour, compiled, listed (it asks for its password) and previewed by each build.
tour() {
  mkdir "$work/$1"
  cp "$examples/tour.txt" "$examples/art.pdb" "$work/$1/"
  cd "$work/$1"
  $2 "$3" tour.txt >build.log 2>&1 || fail "$1: foliobuild failed: $(cat build.log)"
  echo "open sesame" | $2 "$4" tour.pdb tour-listing.txt >read.log 2>&1 || fail "$1: folioread failed: $(cat read.log)"
  echo "open sesame" | $2 "$5" tour.pdb tour.html >view.log 2>&1 || fail "$1: folioview failed: $(cat view.log)"
  cd - >/dev/null
}
tour linux env "$linux/compiler/foliobuild" "$linux/lister/folioread" "$linux/viewer/folioview"
tour windows wine "$work/$top/foliobuild.exe" "$work/$top/folioread.exe" "$work/$top/folioview.exe"
for file in tour.pdb tour-listing.txt tour.html; do
  cmp "$work/linux/$file" "$work/windows/$file" || fail "$file differs between the Linux and the Windows build"
done
echo "check_windows_package.sh: $(basename "$zip") holds the ten files; its programs need only system DLLs" \
  "and write the tour's database, listing and preview as the Linux build does"
