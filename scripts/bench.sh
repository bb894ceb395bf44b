#!/usr/bin/env bash
# Benchmarks foliobuild and folioread on generated folios of several sizes and prints the results as a Markdown table.
#
# Builds build/release when needed, writes the folios and databases under
# bench/out/, and takes the best of BENCH_RUNS runs (default 3) for every
# time. BENCH_SIZES overrides the sizes (default "2500 5000 10000 20480"; N
# text resources and N objects each, 20480 being the most a folio can name).
set -euo pipefail
cd "$(dirname "$0")/.."

read -r -a sizes <<<"${BENCH_SIZES:-2500 5000 10000 20480}"
runs=${BENCH_RUNS:-3}
out=bench/out
build=build/release
foliobuild=$build/compiler/foliobuild
folioread=$build/lister/folioread
folioview=$build/viewer/folioview

for tool in python3 /usr/bin/time cmake; do
  command -v "$tool" >/dev/null 2>&1 || { echo "bench.sh: $tool is needed" >&2; exit 1; }
done

mkdir -p "$out"
generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
[ -f "$build/CMakeCache.txt" ] || cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=Release >/dev/null
cmake --build "$build" --parallel "$(nproc)" --target foliobuild folioread folioview >/dev/null

# measure DIR COMMAND...: runs COMMAND in DIR with empty standard input
# under /usr/bin/time -v, BENCH_RUNS times. Sets best_us (the shortest wall
# time) and peak_kb (the largest peak RSS); fails when a run fails.
measure() {
  local dir=$1
  shift
  best_us=""
  peak_kb=0
  local r start end us rss
  for ((r = 0; r < runs; r++)); do
    start=${EPOCHREALTIME/./}
    (cd "$dir" && /usr/bin/time -v -o time.txt "$@" </dev/null >stdout.txt) || return 1
    end=${EPOCHREALTIME/./}
    us=$((end - start))
    rss=$(awk -F': *' '/Maximum resident set size/ {print $2}' "$dir/time.txt")
    if [ -z "$best_us" ] || ((us < best_us)); then best_us=$us; fi
    if ((rss > peak_kb)); then peak_kb=$rss; fi
  done
}

mb() { awk -v b="$1" 'BEGIN {printf "%.2f MB", b / 1048576}'; }
ms() { awk -v u="$1" 'BEGIN {printf "%.1f ms", u / 1000}'; }
per_record() { awk -v u="$1" -v n="$2" 'BEGIN {printf "%.2f", u / n}'; }

rows=()
first_compile="" first_list="" last_compile="" last_list=""
extreme_compile="" extreme_list="" extreme_compile_kb="" extreme_list_kb=""
lister_ok=1
for n in "${sizes[@]}"; do
  dir=$out/n$n
  mkdir -p "$dir"
  if [ ! -f "$dir/src.txt" ] || [ bench/make_folio.py -nt "$dir/src.txt" ]; then
    python3 bench/make_folio.py "$n" "$dir/src.txt"
  fi
  rm -f "$dir/db.pdb" "$dir/db.PDB" "$dir/listing.txt"

  # The folio must compile cleanly: quiet mode prints nothing but diagnostics.
  # The switch goes last, since foliobuild takes a first argument "-q" as the source name.
  if ! measure "$dir" "$PWD/$foliobuild" src.txt db.pdb -q; then
    echo "bench.sh: foliobuild failed on the folio of N = $n:" >&2
    cat "$dir/stdout.txt" >&2
    exit 1
  fi
  if grep -Eq 'Warning|Error|ERROR|Can.t' "$dir/stdout.txt"; then
    echo "bench.sh: the folio of N = $n does not compile cleanly:" >&2
    grep -E 'Warning|Error|ERROR|Can.t' "$dir/stdout.txt" | head -n 20 >&2
    exit 1
  fi
  compile_us=$best_us
  compile_kb=$peak_kb
  records=$(od -An -tu1 -j76 -N2 "$dir/db.pdb" | awk '{print $1 * 256 + $2}')

  # foliobuild ends its output name in ".pdb", folioread gives its input ".PDB": both names lead to the database.
  ln -f "$dir/db.pdb" "$dir/db.PDB"
  list_cols="n/a | n/a | n/a"
  list_us=""
  if ((lister_ok)) && [ -x "$folioread" ] && measure "$dir" "$PWD/$folioread" db.PDB listing.txt &&
    [ -s "$dir/listing.txt" ] && grep -q '^TRES ' "$dir/listing.txt"; then
    list_us=$best_us
    list_cols="$(ms "$list_us") | $(mb $((peak_kb * 1024))) | $(per_record "$list_us" "$records")"
  else
    lister_ok=0
    echo "bench.sh: folioread gave no listing for N = $n; its columns are n/a" >&2
  fi

  rows+=("| $n | $records | $(mb "$(stat -c %s "$dir/src.txt")") | $(mb "$(stat -c %s "$dir/db.pdb")") | \
$(ms "$compile_us") | $(mb $((compile_kb * 1024))) | $(per_record "$compile_us" "$records") | $list_cols |")

  [ -n "$first_compile" ] || { first_compile=$(per_record "$compile_us" "$records"); first_list=${list_us:+$(per_record "$list_us" "$records")}; }
  last_compile=$(per_record "$compile_us" "$records")
  last_list=${list_us:+$(per_record "$list_us" "$records")}
  if [ "$n" = 20480 ]; then
    extreme_compile=$compile_us extreme_compile_kb=$compile_kb
    extreme_list=$list_us extreme_list_kb=$peak_kb
    # The preview of the same database, against its listing.
    if [ -n "$list_us" ] && [ -x "$folioview" ] && measure "$dir" "$PWD/$folioview" db.PDB preview.html -q; then
      extreme_view=$best_us
    fi
  fi
done

cpu=$(awk -F': ' '/^model name/ {print $2; exit}' /proc/cpuinfo)
mem=$(awk '/^MemTotal/ {printf "%.1f GB", $2 / 1048576}' /proc/meminfo)
echo
echo "Machine: $(nproc) CPUs, $cpu, $mem RAM; best of $runs runs."
echo
echo "| N | records | source | database | compile | compile peak RSS | compile µs/record | list | list peak RSS | list µs/record |"
echo "|---:|---:|---:|---:|---:|---:|---:|---:|---:|---:|"
printf '%s\n' "${rows[@]}"
echo

verdict() { awk -v v="$1" -v limit="$2" 'BEGIN {print (v < limit ? "met" : "MISSED")}'; }
growth() { awk -v a="$1" -v b="$2" 'BEGIN {printf "%.2f", b / a}'; }
if ((${#sizes[@]} > 1)); then
  g=$(growth "$first_compile" "$last_compile")
  echo "- Compile time per record, N = ${sizes[0]} to ${sizes[-1]}: x$g (target at most x1.50: $(verdict "$g" 1.5001))"
  if [ -n "$first_list" ] && [ -n "$last_list" ]; then
    g=$(growth "$first_list" "$last_list")
    echo "- List time per record, N = ${sizes[0]} to ${sizes[-1]}: x$g (target at most x1.50: $(verdict "$g" 1.5001))"
  fi
fi
if [ -n "$extreme_compile" ]; then
  echo "- Extreme folio compiles in $(ms "$extreme_compile") (target under 1 s: $(verdict "$extreme_compile" 1000000)), \
peak $(mb $((extreme_compile_kb * 1024))) (target under 256 MB: $(verdict "$extreme_compile_kb" 262144))"
  if [ -n "$extreme_list" ]; then
    echo "- Extreme folio lists in $(ms "$extreme_list") (target under 1 s: $(verdict "$extreme_list" 1000000)), \
peak $(mb $((extreme_list_kb * 1024))) (target under 256 MB: $(verdict "$extreme_list_kb" 262144))"
  fi
fi
if [ -n "${extreme_view:-}" ]; then
  r=$(growth "$extreme_list" "$extreme_view")
  echo "- Extreme folio previews in $(ms "$extreme_view"), x$r the time of its listing (target at most x2.00: $(verdict "$r" 2.0001))"
fi
