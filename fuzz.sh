#!/usr/bin/env bash
# Builds the fuzz targets (Clang, libFuzzer, ASan and UBSan, in build-fuzz) and runs each for
# the given seconds (default 600), growing a working corpus from fuzz/corpus/<target>. Every
# crash, leak or slow input is kept in fuzz/findings/<target>/: commit it with the fix, and
# ./test.sh replays it from then on.
#   ./fuzz.sh [seconds]           fuzz each target for that long
#   ./fuzz.sh --replay [seconds]  what ./test.sh runs: the seeds and past findings, then a short
#                                 run; nothing is written into the repository
#   ./fuzz.sh --parallel [seconds]  the same, every target at once (one core each)
#   ./fuzz.sh --seeds             rewrites the seed corpora from the simulators the tests use
#                                 (hand-made seeds, named in words, are kept)
set -euo pipefail
cd "$(dirname "$0")"
mode=fuzz
case "${1:-}" in
  --replay) mode=replay; shift ;;
  --seeds) mode=seeds; shift ;;
  --parallel) mode=parallel; shift ;;
esac
seconds=${1:-600}
[ "$mode" = replay ] && seconds=${1:-5}

./scripts/deps.sh
build=build-fuzz
cmake -S . -B "$build" -DCMAKE_CXX_COMPILER=clang++ -DZAN_FUZZ=ON -DZAN_TESTS=OFF -DZAN_BENCH=OFF \
  -DCMAKE_BUILD_TYPE= -DCMAKE_CXX_FLAGS="-O1 -g1" >/dev/null
cmake --build "$build" --target zan-fuzz -j"$(nproc)"

export QT_QPA_PLATFORM=offscreen QT_LOGGING_RULES='qt.qpa.*=false'
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
if [ "$mode" = seeds ]; then
  # Generated seeds are named by their hash; only those are rewritten.
  find fuzz/corpus/reply_handlers fuzz/corpus/exchange fuzz/corpus/sim_frames fuzz/corpus/dispenser_link \
    -type f -regextype posix-extended -regex '.*/[0-9a-f]{16}' -delete 2>/dev/null || true
  ASAN_OPTIONS=detect_leaks=0 ZAN_FUZZ_WRITE_SEEDS="$PWD/fuzz/corpus" "$build/fuzz/fuzz-reply_handlers"
  ASAN_OPTIONS=detect_leaks=0 ZAN_FUZZ_WRITE_SEEDS="$PWD/fuzz/corpus" "$build/fuzz/fuzz-dispenser_link"
  exit 0
fi

# target, longest input, leak checking (Qt keeps caches that look like leaks to a single input)
targets=("exchange 4096 1" "reply_handlers 8192 0" "operator_text 4096 1" "sim_frames 8192 1"
         "dispenser_link 4096 1")
# Runs one target; prints its figures, or its log's tail and FAILED.
run_target() {
  local name=$1 maxlen=$2 leaks=$3
  local seeds=fuzz/corpus/$name findings=fuzz/findings/$name work=$build/corpus/$name artifacts
  [ "$mode" = replay ] && work=$(mktemp -d)
  mkdir -p "$work" "$seeds"
  local dirs=("$work" "$seeds")
  [ -d "$findings" ] && dirs+=("$findings")
  if [ "$mode" = replay ]; then
    artifacts=$build/findings/$name/
  else
    artifacts=$findings/
  fi
  mkdir -p "$artifacts"
  local status=0
  if ! ASAN_OPTIONS=detect_leaks=$leaks:abort_on_error=1 "$build/fuzz/fuzz-$name" -max_total_time="$seconds" \
      -max_len="$maxlen" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts" \
      "${dirs[@]}" 2>"$build/$name.log"; then
    tail -n 40 "$build/$name.log"
    echo "== $name: FAILED (input kept in $artifacts)"
    status=1
  else
    echo "== $name: ${seconds}s: $(grep -E 'stat::number_of_executed_units|stat::new_units_added' "$build/$name.log" |
      tr '\n' ' ')$(grep -oE 'cov: [0-9]+ ft: [0-9]+ corp: [^ ]+' "$build/$name.log" | tail -n 1)"
  fi
  [ "$mode" = replay ] && rm -rf "$work"
  return $status
}

failed=0
if [ "$mode" = parallel ]; then
  pids=()
  for t in "${targets[@]}"; do
    read -r name maxlen leaks <<<"$t"
    echo "== $name: ${seconds}s, started"
    run_target "$name" "$maxlen" "$leaks" >"$build/$name.out" 2>&1 &
    pids+=("$!")
  done
  for i in "${!pids[@]}"; do
    wait "${pids[$i]}" || failed=1
    read -r name _ <<<"${targets[$i]}"
    cat "$build/$name.out"
  done
  exit $failed
fi
for t in "${targets[@]}"; do
  read -r name maxlen leaks <<<"$t"
  run_target "$name" "$maxlen" "$leaks" || failed=1
done
exit $failed
