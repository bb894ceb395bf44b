#!/usr/bin/env bash
# Benchmarks foliobuild and folioread against the cost of their bytes alone and prints the results as a Markdown table.
#
# Builds build/release when needed and writes every input and output under
# bench/out/. Each case is run BENCH_RUNS times (default 5), each run as four
# processes in turn: the lower bound on the source (bench/lower_bound: read
# it whole, scan it for line ends, write a file of the database's size
# through a temporary file), foliobuild, the lower bound on the database
# (writing a file of the listing's size), folioread. A program's "x bound" is
# the median of its run-by-run ratios to the lower bound measured next to it,
# so the figures hold on a machine whose speed drifts; times are medians,
# peaks the largest resident set of any run (/usr/bin/time). For the same
# reason the all-COMPRESS compile of the largest folio is set against its
# plain compile, and the preview of its database against the listing, in
# runs that alternate.
#
# Cases: the generated folios of BENCH_SIZES (default "2500 5000 10000
# 20480"; N text resources and N objects each, 20480 being the most a folio
# can name), the same with everything marked COMPRESS, a text-heavy folio
# (1,000 text resources of 30 KB), and each hostile shape of
# bench/make_hostile.py at the two sizes of BENCH_SHAPE_SIZES (default
# "1000000 8000000", 8 times apart, so any growth shows; the smaller is large
# enough that starting a process does not hide it).
set -euo pipefail
cd "$(dirname "$0")/.."

read -r -a sizes <<<"${BENCH_SIZES:-2500 5000 10000 20480}"
read -r -a shape_sizes <<<"${BENCH_SHAPE_SIZES:-1000000 8000000}"
read -r -a shapes <<<"${BENCH_SHAPES:-expression prefix-ids long-id crowded-ids references doubled side-by-side text tabs pages style links btext key unknown object-id}"
runs=${BENCH_RUNS:-5}
out=bench/out
build=build/release
foliobuild=$PWD/$build/compiler/foliobuild
folioread=$PWD/$build/lister/folioread
bound=$PWD/$build/bench/lower_bound
folioview=$PWD/$build/viewer/folioview

for tool in python3 /usr/bin/time cmake; do
  command -v "$tool" >/dev/null 2>&1 || { echo "bench.sh: $tool is needed" >&2; exit 1; }
done

mkdir -p "$out"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target foliobuild folioread folioview lower_bound >/dev/null

# timed DIR COMMAND...: one run of COMMAND in DIR with empty standard input
# under /usr/bin/time. Sets run_us (wall time) and run_kb (peak resident set);
# fails when the command fails.
timed() {
  local dir=$1
  shift
  local start end
  start=${EPOCHREALTIME/./}
  (cd "$dir" && /usr/bin/time -f %M -o time.txt "$@" </dev/null >stdout.txt) || return 1
  end=${EPOCHREALTIME/./}
  run_us=$((end - start))
  run_kb=$(tail -n 1 "$dir/time.txt")
}

# median: the median of the numbers on standard input.
median() { sort -g | awk '{v[NR] = $1} END {print (NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2)}'; }

mb() { awk -v b="$1" 'BEGIN {printf "%.2f MB", b / 1048576}'; }
ms() { awk -v u="$1" 'BEGIN {printf "%.1f ms", u / 1000}'; }
verdict() { awk -v v="$1" -v limit="$2" 'BEGIN {print (v <= limit ? "met" : "MISSED")}'; }

rows=()
summary=()
declare -A compile_med compile_ratio list_ratio source_bytes

# bench_case NAME DIR: DIR holds src.txt. Measures the case and adds its row;
# sets compile_med, compile_ratio and list_ratio for NAME.
bench_case() {
  local name=$1 dir=$2
  rm -f "$dir/db.pdb" "$dir/db.PDB" "$dir/listing.txt"
  # A first compile and listing give the sizes the lower bound writes.
  timed "$dir" "$foliobuild" src.txt db.pdb -q || { echo "bench.sh: foliobuild failed on $name" >&2; exit 1; }
  cp "$dir/stdout.txt" "$dir/compile-messages.txt"
  # foliobuild ends its output name in ".pdb", folioread gives its input ".PDB": both names lead to the database.
  ln -f "$dir/db.pdb" "$dir/db.PDB"
  timed "$dir" "$folioread" db.PDB listing.txt || { echo "bench.sh: folioread failed on $name" >&2; exit 1; }
  local src_b db_b list_b
  src_b=$(stat -c %s "$dir/src.txt")
  db_b=$(stat -c %s "$dir/db.pdb")
  list_b=$(stat -c %s "$dir/listing.txt")
  local ct=() cr=() lt=() lr=() ckb=0 lkb=0 bkb=0 r b
  for ((r = 0; r < runs; r++)); do
    timed "$dir" "$bound" src.txt bound.out "$db_b" || exit 1
    b=$run_us
    ((run_kb > bkb)) && bkb=$run_kb
    timed "$dir" "$foliobuild" src.txt db.pdb -q || exit 1
    ct+=("$run_us")
    cr+=("$(awk -v a="$run_us" -v b="$b" 'BEGIN {print a / b}')")
    ((run_kb > ckb)) && ckb=$run_kb
    timed "$dir" "$bound" db.PDB bound.out "$list_b" || exit 1
    b=$run_us
    timed "$dir" "$folioread" db.PDB listing.txt || exit 1
    lt+=("$run_us")
    lr+=("$(awk -v a="$run_us" -v b="$b" 'BEGIN {print a / b}')")
    ((run_kb > lkb)) && lkb=$run_kb
  done
  rm -f "$dir/bound.out"
  local cmed crat lmed lrat limit_kb
  cmed=$(printf '%s\n' "${ct[@]}" | median)
  crat=$(printf '%s\n' "${cr[@]}" | median)
  lmed=$(printf '%s\n' "${lt[@]}" | median)
  lrat=$(printf '%s\n' "${lr[@]}" | median)
  compile_med[$name]=$cmed compile_ratio[$name]=$crat list_ratio[$name]=$lrat source_bytes[$name]=$src_b
  # Peak memory may reach the source plus the database plus 16 MB.
  limit_kb=$(((src_b + db_b) / 1024 + 16384))
  local mem="met"
  ((ckb > limit_kb || lkb > limit_kb)) && mem="MISSED"
  rows+=("| $name | $(mb "$src_b") | $(mb "$db_b") | $(mb "$list_b") | $(ms "$cmed") | $(printf '%.2f' "$crat") | \
$(mb $((ckb * 1024))) | $(ms "$lmed") | $(printf '%.2f' "$lrat") | $(mb $((lkb * 1024))) | $(mb $((bkb * 1024))) | $mem |")
}

# generated NAME N [make_folio options]: a generated folio that must compile cleanly.
generated() {
  local name=$1 n=$2
  shift 2
  local dir=$out/$name
  mkdir -p "$dir"
  if [ ! -f "$dir/src.txt" ] || [ bench/make_folio.py -nt "$dir/src.txt" ]; then
    python3 bench/make_folio.py "$n" "$dir/src.txt" "$@"
  fi
  bench_case "$name" "$dir"
  if grep -Eq 'Warning|Error|ERROR|Can.t' "$dir/compile-messages.txt"; then
    echo "bench.sh: the folio $name does not compile cleanly:" >&2
    grep -E 'Warning|Error|ERROR|Can.t' "$dir/compile-messages.txt" | head -n 20 >&2
    exit 1
  fi
}

for n in "${sizes[@]}"; do generated "n$n" "$n"; done
for n in "${sizes[@]}"; do generated "n$n-compress" "$n" --compress-all; done
generated "text-heavy" 1000 --text-kb 30

for shape in "${shapes[@]}"; do
  for size in "${shape_sizes[@]}"; do
    dir=$out/$shape-$size
    mkdir -p "$dir"
    if [ ! -f "$dir/src.txt" ] || [ bench/make_hostile.py -nt "$dir/src.txt" ]; then
      python3 bench/make_hostile.py "$shape" "$size" "$dir/src.txt"
    fi
    bench_case "$shape-$size" "$dir"
  done
done

cpu=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
mem=$(awk '/^MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo)
echo
echo "Machine: $(nproc) CPUs, $cpu, $mem RAM; medians of $runs paired runs."
echo
echo "| case | source | database | listing | compile | x bound | compile peak | list | x bound | list peak | bound peak | memory |"
echo "|---|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|---|"
printf '%s\n' "${rows[@]}"
echo

largest=n${sizes[-1]}
# The all-COMPRESS compile against the plain one in alternate runs, as the
# two medians of the table, taken a minute apart, differ with the machine.
cr=()
for ((r = 0; r < runs; r++)); do
  timed "$out/$largest" "$foliobuild" src.txt db.pdb -q || exit 1
  b=$run_us
  timed "$out/$largest-compress" "$foliobuild" src.txt db.pdb -q || exit 1
  cr+=("$(awk -v a="$run_us" -v b="$b" 'BEGIN {print a / b}')")
done
compress_ratio=$(printf '%s\n' "${cr[@]}" | median)

r=${compile_ratio[$largest]}
echo "- Compile of $largest: $(printf '%.2f' "$r") x the lower bound (target at most 3: $(verdict "$r" 3))"
r=${list_ratio[$largest]}
echo "- Listing of $largest: $(printf '%.2f' "$r") x the lower bound (target at most 1.5: $(verdict "$r" 1.5))"
r=$compress_ratio
echo "- All-COMPRESS compile of $largest: $(printf '%.2f' "$r") x the plain one (target at most 1.2: $(verdict "$r" 1.2))"
if ((${#shape_sizes[@]} == 2)); then
  small=${shape_sizes[0]} big=${shape_sizes[1]}
  for shape in "${shapes[@]}"; do
    g=$(awk -v ts="${compile_med[$shape-$small]}" -v bs="${source_bytes[$shape-$small]}" \
      -v tb="${compile_med[$shape-$big]}" -v bb="${source_bytes[$shape-$big]}" 'BEGIN {print (tb / bb) / (ts / bs)}')
    r=${compile_ratio[$shape-$small]}
    echo "- $shape: compile time per byte x$(printf '%.2f' "$g") from $small to $big bytes (target at most 1.5: \
$(verdict "$g" 1.5)); $(printf '%.2f' "$r") x the lower bound at $small (target at most 10: $(verdict "$r" 10))"
  done
fi

# The preview of the largest database against its listing, in alternate runs.
dir=$out/$largest
vr=()
for ((r = 0; r < runs; r++)); do
  timed "$dir" "$folioread" db.PDB listing.txt || exit 1
  b=$run_us
  timed "$dir" "$folioview" db.PDB preview.html -q || { echo "bench.sh: folioview failed on $largest" >&2; exit 1; }
  vr+=("$(awk -v a="$run_us" -v b="$b" 'BEGIN {print a / b}')")
done
rm -f "$dir/preview.html"
r=$(printf '%s\n' "${vr[@]}" | median)
echo "- Preview of $largest: $(printf '%.2f' "$r") x its listing (target at most 2: $(verdict "$r" 2))"

# The live preview's save-to-redraw time in chromium, for the tour and the
# largest folio (skipped without node, chromium and puppeteer-core).
latency() {
  local name=$1 source=$2 target=$3 line median
  line=$(node bench/preview_latency.js "$folioview" "$source" "$name" "${BENCH_LATENCY_RUNS:-10}") || return 0
  case $line in skipped*) echo "- Save-to-redraw: $line"; return 0 ;; esac
  median=$(printf '%s\n' "$line" | sed -n 's/.*median \([0-9]*\) ms.*/\1/p')
  echo "- Save-to-redraw of $line (target at most $target ms: $(verdict "$median" "$target"))"
}
if command -v node >/dev/null 2>&1; then
  latency tour examples/tour.txt 100
  latency "$largest" "$dir/src.txt" 500
fi
