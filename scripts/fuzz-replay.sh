#!/usr/bin/env bash
# fuzz-replay.sh [SECONDS] [RUNS]: builds the libFuzzer targets with clang in
# build-fuzz/ and runs each over its committed corpus, then for a few seconds
# more (at most RUNS new inputs). New inputs and crash files go to a scratch
# folder; the committed corpus is only read. Fails on the first crash, hang
# or sanitizer report.
set -euo pipefail
cd "$(dirname "$0")/.."
seconds=${1:-8}
runs=${2:-2000}
scripts/build.sh build-fuzz -DKV_BUILD_FUZZ=ON -DCMAKE_CXX_COMPILER=clang++
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
export ASAN_OPTIONS=detect_leaks=1 UBSAN_OPTIONS=print_stacktrace=1
for corpus in fuzz/corpus/*/; do
  name=$(basename "$corpus")
  mkdir -p "$scratch/$name"
  echo "fuzz_$name: $(ls "$corpus" | wc -l) seeds, then up to $runs runs or ${seconds}s"
  (cd "$scratch" && TMPDIR="$scratch" "$OLDPWD/build-fuzz/fuzz/fuzz_$name" -runs="$runs" -max_total_time="$seconds" \
      -timeout=10 -rss_limit_mb=2048 -artifact_prefix="$scratch/$name-" -print_final_stats=1 \
      "$scratch/$name" "$OLDPWD/$corpus" 2> "$scratch/$name.log") || {
    tail -n 60 "$scratch/$name.log"
    echo "fuzz_$name failed; its input is kept in $(ls "$scratch/$name"-* 2>/dev/null || echo '(none)')" >&2
    trap - EXIT
    exit 1
  }
  grep -E "stat::number_of_executed_units|stat::average_exec_per_sec" "$scratch/$name.log" | tr '\n' ' '; echo
done
