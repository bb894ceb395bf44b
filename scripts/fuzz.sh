#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for FUZZ_SECONDS seconds (default 60) on a scratch copy of its seed corpus.
#
# Exits non-zero when any target reports a finding (crash, leak, timeout,
# sanitizer report or failed expectation); the finding and the log stay in
# the scratch directory that is printed. FUZZ_SECONDS=0 only builds.
set -euo pipefail
cd "$(dirname "$0")/.."

seconds=${FUZZ_SECONDS:-60}
targets=(fuzz_compile fuzz_list fuzz_image_import fuzz_view)
root=$(pwd)
build=build/fuzz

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
  CC=clang CXX=clang++ cmake -S . -B "$build" "${generator[@]}" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DFOLIO_FUZZ=ON -DFOLIO_TESTS=OFF >/dev/null
fi
cmake --build "$build" --parallel "$(nproc)" --target "${targets[@]}"

if [ "$seconds" = 0 ]; then
  echo "fuzz.sh: FUZZ_SECONDS=0, targets built and not run."
  exit 0
fi

export ASAN_OPTIONS=${ASAN_OPTIONS:-halt_on_error=1:abort_on_error=1:detect_leaks=1}
export UBSAN_OPTIONS=${UBSAN_OPTIONS:-halt_on_error=1:print_stacktrace=1}

scratch=$(mktemp -d "${TMPDIR:-/tmp}/folio-fuzz.XXXXXX")
echo "fuzz.sh: running ${targets[*]} for ${seconds} s each in $scratch"

# The compiler's limits (a 9,999-byte line, 32,000 bytes of text) need inputs
# larger than libFuzzer's default of 4,096 bytes.
declare -A max_len=([fuzz_compile]=40000 [fuzz_list]=8192 [fuzz_image_import]=8192 [fuzz_view]=16384)

pids=()
for target in "${targets[@]}"; do
  work="$scratch/$target"
  mkdir -p "$work/corpus" "$work/findings"
  cp "fuzz/corpus/$target/"* "$work/corpus/"
  # Each target runs in its own directory, so nothing it writes lands in the repository.
  (
    cd "$work"
    exec "$root/$build/fuzz/$target" -max_total_time="$seconds" -timeout=10 -max_len="${max_len[$target]}" \
      -print_final_stats=1 -artifact_prefix="$work/findings/" "$work/corpus" >"$work/log.txt" 2>&1
  ) &
  pids+=($!)
done

failed=0
for i in "${!targets[@]}"; do
  target=${targets[$i]}
  work="$scratch/$target"
  status=0
  wait "${pids[$i]}" || status=$?
  runs=$(sed -n 's/^stat::number_of_executed_units: *//p' "$work/log.txt" | tail -n 1)
  findings=$(find "$work/findings" -type f | sort)
  if [ "$status" != 0 ] || [ -n "$findings" ]; then
    failed=1
    echo "FAIL $target (exit $status, ${runs:-?} runs); log: $work/log.txt"
    for f in $findings; do echo "  finding: $f (reproduce: $build/fuzz/$target $f)"; done
    grep -E '^(==[0-9]+==ERROR|SUMMARY|.*runtime error|fuzz expectation failed|    #[0-9]+ )' "$work/log.txt" | head -n 40 || true
  else
    echo "ok   $target: ${runs:-?} runs in ${seconds} s, corpus $(find "$work/corpus" -type f | wc -l) inputs"
  fi
done

if [ "$failed" = 0 ]; then
  rm -rf "$scratch"
  echo "fuzz.sh: no findings."
else
  echo "fuzz.sh: findings kept in $scratch"
fi
exit "$failed"
