#!/usr/bin/env bash
# The main job: builds the programs, compiles the example folio into build/example/tour.pdb,
# lists that database back into build/example/tour-listing.txt and previews it in build/example/tour.html.
set -euo pipefail
cd "$(dirname "$0")/.."
bash scripts/deps.sh
bash scripts/configure.sh release
mkdir -p build/example
cp examples/tour.txt examples/art.pdb build/example/
cd build/example
../release/compiler/foliobuild tour.txt
# The tour is locked with a password; folioread asks for it.
echo "open sesame" | ../release/lister/folioread tour.pdb tour-listing.txt
# The preview of every page in one HTML file; it asks for the password too.
echo "open sesame" | ../release/viewer/folioview tour.pdb tour.html
echo
echo "Wrote build/example/tour.pdb, build/example/tour-listing.txt and build/example/tour.html"
