#!/bin/sh
# Checks an installation: check_install.sh BUILD EXAMPLES installs BUILD into a temporary prefix,
# runs the installed programs on the example folio and renders the installed man pages.
# check_install.sh --tree PREFIX EXAMPLES checks a tree that is already there (an unpacked package).
set -eu

if [ "$1" = --tree ]; then
  prefix=$2
  examples=$3
  work=$(mktemp -d "${TMPDIR:-/tmp}/folio-tree.XXXXXX")
  trap 'rm -rf "$work"' EXIT
else
  build=$1
  examples=$2
  work=$(mktemp -d "${TMPDIR:-/tmp}/folio-install.XXXXXX")
  trap 'rm -rf "$work"' EXIT  # a failed install too leaves nothing behind
  prefix=$work/prefix
  cmake --install "$build" --prefix "$prefix" >"$work/install.log" || { cat "$work/install.log"; exit 1; }
fi

fail() {
  echo "check_install.sh: $*" >&2
  exit 1
}

for f in bin/foliobuild bin/folioread share/man/man1/foliobuild.1.gz share/man/man1/folioread.1.gz \
  share/doc/folio/language.md share/doc/folio/tour.txt share/doc/folio/README.md share/doc/folio/copyright \
  share/doc/folio/changelog.gz; do
  [ -f "$prefix/$f" ] || fail "$prefix/$f was not installed"
done

# Every link of the installed documents to a file leads to one installed beside them.
doc=$prefix/share/doc/folio
for page in "$doc"/*.md; do
  links=$(grep -oE '\]\([^)#]+[)#]' "$page" | sed -e 's/^](//' -e 's/[)#]$//' | grep -vE '^[a-z]+:' || true)
  for link in $links; do
    [ -e "$doc/$link" ] || fail "$page links to $link, which is not installed"
  done
done
grep -q '](language.md)' "$doc/README.md" || fail "the installed README does not link to the language reference"

for program in "$prefix/bin/foliobuild" "$prefix/bin/folioread"; do
  "$program" --version | grep -q "^$(basename "$program") v" || fail "$program --version prints no version line"
done

# The example compiles from its directives alone, and the listing needs its password.
mkdir "$work/run"
cp "$prefix/share/doc/folio/tour.txt" "$examples/art.pdb" "$work/run/"
(cd "$work/run" && "$prefix/bin/foliobuild" tour.txt >build.out) || fail "foliobuild failed: $(cat "$work/run/build.out")"
[ -s "$work/run/tour.pdb" ] || fail "foliobuild wrote no tour.pdb"
if grep -E 'Warning|Error|ERROR|Can.t' "$work/run/build.out"; then fail "the example does not compile cleanly"; fi
(cd "$work/run" && echo "open sesame" | "$prefix/bin/folioread" tour.pdb listing.txt >read.out) ||
  fail "folioread failed: $(cat "$work/run/read.out")"
grep -q '^TRES ln0002' "$work/run/listing.txt" || fail "the listing lacks its text resources"
if [ -x "$prefix/bin/folioview" ]; then
  (cd "$work/run" && echo "open sesame" | "$prefix/bin/folioview" tour.pdb tour.html >view.out) ||
    fail "folioview failed: $(cat "$work/run/view.out")"
  grep -q '<svg' "$work/run/tour.html" || fail "folioview drew no screen"
  [ -f "$prefix/share/man/man1/folioview.1.gz" ] || fail "folioview's man page was not installed"
fi
# folioview --serve runs the installed server in its place: it answers for a
# source that is not there as the server does, not that --serve is missing.
# FOLIO_EXPECT_SERVER=1 (a build with the server) insists on it.
if [ "${FOLIO_EXPECT_SERVER:-0}" = 1 ] || [ -x "$prefix/libexec/folio/folioview-serve" ]; then
  status=0
  (cd "$work/run" && "$prefix/bin/folioview" --serve missing.txt -q >serve.out 2>&1) || status=$?
  [ "$status" = 1 ] && grep -q "Can't read file missing.txt" "$work/run/serve.out" ||
    fail "folioview --serve does not run the installed server (status $status): $(cat "$work/run/serve.out")"
fi

# Every installed page is compressed, as Debian installs them, and renders
# without a warning, through man(1) when it is there.
for page in "$prefix"/share/man/man1/*; do
  case $page in *.1.gz) ;; *) fail "$page is not a compressed man page" ;; esac
  out=$(mandoc -Tlint -W warning "$page" 2>&1) || fail "$page: $out"
  [ -z "$out" ] || fail "$page: $out"
  # Rendered headings are overstruck for bold; the sed takes that away.
  mandoc -Tascii "$page" | sed 's/.\x08//g' | grep -q '^SYNOPSIS' || fail "$page does not render"
  if command -v man >/dev/null 2>&1; then
    MANPAGER=cat MANWIDTH=80 man -l "$page" 2>/dev/null | sed 's/.\x08//g' | grep -q '^SYNOPSIS' ||
      fail "man -l $page shows no synopsis"
  fi
done
echo "check_install.sh: $prefix is complete and runs the example"
