#!/usr/bin/env bash
# Builds the libFuzzer targets listed in fuzz/targets.txt with clang and runs them all at once on scratch copies of their seed corpora.
#
#   FUZZ_SECONDS  how long every target runs (default 60; 0 only builds)
#   FUZZ_JOBS     fuzzing processes in all, shared out among the targets
#                 (default one per target); FUZZ_JOBS=$(nproc) uses every core
#   FUZZ_MERGE=1  afterwards, each target's seed corpus is replaced by the
#                 merged and minimised (-merge=1) corpus of the run
#
# A long campaign: FUZZ_SECONDS=3600 FUZZ_JOBS=$(nproc) bash scripts/fuzz.sh
#
# Prints each target's executions, executions per second, coverage and
# findings, and with FUZZ_MERGE=1 the slowest input of its corpus. Exits
# non-zero when any target reports a finding (crash, leak, timeout, sanitizer
# report or failed expectation); the finding and the logs stay in the scratch
# directory that is printed.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
root=$(pwd)
build=build/fuzz

targets=()
declare -A dictionary max_len seeds
while read -r name dict length corpus; do
  [ -z "$name" ] || [ "${name:0:1}" = "#" ] && continue
  targets+=("$name")
  dictionary[$name]=$dict
  max_len[$name]=$length
  seeds[$name]=${corpus:-fuzz/corpus/$name}
done <fuzz/targets.txt

sudo_cmd=""
[ "$(id -u)" = 0 ] || sudo_cmd="sudo"
updated=""
apt_install() {
  [ -n "$updated" ] || { $sudo_cmd apt-get update -qq && updated=1; }
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq "$@" >/dev/null
}

# clang and libFuzzer's runtime (Debian's compiler-rt package) are installed
# when missing; without them the fuzz targets are skipped.
if ! command -v clang++ >/dev/null 2>&1 && command -v apt-get >/dev/null 2>&1; then
  echo "installing: clang"
  apt_install clang || true
fi
if ! command -v clang >/dev/null 2>&1 || ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz.sh: clang is not installed; the fuzz targets are skipped."
  exit 0
fi
rt_package="libclang-rt-$(clang --version | sed -n 's/.*version \([0-9]*\).*/\1/p' | head -n 1)-dev"
if command -v dpkg >/dev/null 2>&1 && ! dpkg -s "$rt_package" >/dev/null 2>&1; then
  echo "installing: $rt_package"
  apt_install "$rt_package"
fi

generator=()
command -v ninja >/dev/null 2>&1 && generator=(-G Ninja)
if [ ! -f "$build/CMakeCache.txt" ]; then
  cmake --preset fuzz "${generator[@]}" >/dev/null  # clang, RelWithDebInfo, no tests
fi
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}" make_dictionary

if [ "$seconds" = 0 ]; then
  echo "fuzz.sh: FUZZ_SECONDS=0, targets built and not run."
  exit 0
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

binary() { find "$root/$build" -type f -name "$1" -perm -u+x | head -n 1; }

jobs=${FUZZ_JOBS:-${#targets[@]}}
per_target=$((jobs / ${#targets[@]}))
[ "$per_target" -ge 1 ] || per_target=1

scratch=$(mktemp -d "${TMPDIR:-/tmp}/folio-fuzz.XXXXXX")
echo "fuzz.sh: running ${targets[*]} for ${seconds} s, ${per_target} process(es) each, in $scratch"

pids=()
for target in "${targets[@]}"; do
  work="$scratch/$target"
  mkdir -p "$work/corpus" "$work/findings"
  cp "${seeds[$target]}/"* "$work/corpus/" 2>/dev/null || true
  options=(-max_total_time="$seconds" -timeout=10 -rss_limit_mb=4096 -max_len="${max_len[$target]}"
           -print_final_stats=1 -artifact_prefix="$work/findings/")
  case ${dictionary[$target]} in
    -) ;;
    source | database)
      "$(binary make_dictionary)" "${dictionary[$target]}" >"$work/dictionary.txt"
      options+=(-dict="$work/dictionary.txt") ;;
    *) options+=(-dict="$root/${dictionary[$target]}") ;;
  esac
  [ "$per_target" -gt 1 ] && options+=(-fork="$per_target")
  # Each target runs in its own directory, so nothing it writes lands in the repository.
  (
    cd "$work"
    exec "$(binary "$target")" "${options[@]}" "$work/corpus" >"$work/log.txt" 2>&1
  ) &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  work="$scratch/$target"
  status=0
  wait "${pids[$i]}" || status=$?
  # The last status line: "#runs ... cov: N ft: N corp: N/size ... exec/s: N".
  last=$(grep -E '^#[0-9]+.*cov: ' "$work/log.txt" | tail -n 1 || true)
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -n 1)
  [ -n "$runs" ] || runs=$(sed -n 's/^#\([0-9]*\).*/\1/p' <<<"$last")
  rate=$(sed -n 's/^stat::average_exec_per_sec: *//p' "$work/log.txt" | tail -n 1)
  # With -fork the status lines give the rate of the last job only.
  [ -n "$rate" ] || [ -z "$runs" ] || rate=$((runs / seconds))
  cov=$(sed -n 's/.*cov: \([0-9]*\).*/\1/p' <<<"$last")
  ft=$(sed -n 's/.* ft: \([0-9]*\).*/\1/p' <<<"$last")
  findings=$(find "$work/findings" -type f | sort)
  summary="${runs:-?} runs, ${rate:-?} exec/s, cov ${cov:-?}, ft ${ft:-?}, corpus $(find "$work/corpus" -type f | wc -l) inputs"
  if [ "$status" != 0 ] || [ -n "$findings" ]; then
    failed=1
    echo "FAIL $target (exit $status): $summary, findings $(wc -w <<<"$findings"); log: $work/log.txt"
    for f in $findings; do echo "  finding: $f (reproduce: $(binary "$target") $f)"; done
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|fuzz expectation failed|first listing|second listing|    #[0-9]+ )' \
      "$work/log.txt" | head -n 40 || true
  else
    echo "ok   $target: $summary, findings 0"
  fi
done

if [ "${FUZZ_MERGE:-0}" = 1 ] && [ "$failed" = 0 ]; then
  for target in "${targets[@]}"; do
    work="$scratch/$target"
    mkdir -p "$work/merged"
    # Edges alone decide (no hit counts), which keeps a corpus to a few hundred inputs.
    "$(binary "$target")" -merge=1 -use_counters=0 -max_len="${max_len[$target]}" "$work/merged" "$work/corpus" \
      >"$work/merge.txt" 2>&1
    # Inputs that take more than 5 ms are left out, so that every run over
    # the corpus stays fast; the times come from one run over each input.
    "$(binary "$target")" "$work/merged"/* 2>&1 | sed -n 's/^Executed \(.*\) in \([0-9]*\) ms$/\2 \1/p' |
      sort -n >"$work/times.txt"
    slow=0
    while read -r ms file; do
      if [ "$ms" -gt 5 ]; then rm -f "$file"; slow=$((slow + 1)); fi
    done <"$work/times.txt"
    slowest=$(awk '$1 <= 5 { ms = $1 } END { print ms }' "$work/times.txt")
    rm -rf "${seeds[$target]}"
    mkdir -p "${seeds[$target]}"
    cp "$work/merged/"* "${seeds[$target]}/"
    echo "merged $target: $(find "${seeds[$target]}" -type f | wc -l) inputs in ${seeds[$target]}," \
      "slowest ${slowest:-?} ms, $slow slower ones left out"
  done
fi

if [ "$failed" = 0 ]; then
  rm -rf "$scratch"
  echo "fuzz.sh: no findings."
else
  echo "fuzz.sh: findings kept in $scratch"
fi
exit "$failed"
