#!/usr/bin/env bash
# Builds the fuzz targets (Clang, libFuzzer, ASan and UBSan, in build-fuzz) and runs each for
# the given seconds (default 600), growing a working corpus from fuzz/corpus/<target>. Every
# crash, leak or slow input is kept in fuzz/findings/<target>/: commit it with the fix, and
# ./test.sh replays it from then on.
#   ./fuzz.sh [seconds]           fuzz each target for that long
#   ./fuzz.sh --replay [seconds]  what ./test.sh runs: the seeds and past findings, then a short
#                                 run; nothing is written into the repository
#   ./fuzz.sh --seeds             rewrites the seed corpora from the simulators the tests use
set -euo pipefail
cd "$(dirname "$0")"
mode=fuzz
case "${1:-}" in
  --replay) mode=replay; shift ;;
  --seeds) mode=seeds; shift ;;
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
  # Each writer rewrites its own corpora; the others' stay as they are.
  rm -rf fuzz/corpus/reply_handlers fuzz/corpus/exchange fuzz/corpus/sim_frames
  ASAN_OPTIONS=detect_leaks=0 ZAN_FUZZ_WRITE_SEEDS="$PWD/fuzz/corpus" "$build/fuzz/fuzz-reply_handlers"
  rm -rf fuzz/corpus/dispenser_link
  ASAN_OPTIONS=detect_leaks=0 ZAN_FUZZ_WRITE_SEEDS="$PWD/fuzz/corpus" "$build/fuzz/fuzz-dispenser_link"
  exit 0
fi

# target, longest input, leak checking (Qt keeps caches that look like leaks to a single input)
targets=("exchange 4096 1" "reply_handlers 8192 0" "operator_text 4096 1" "sim_frames 8192 1"
         "dispenser_link 4096 1")
failed=0
for t in "${targets[@]}"; do
  read -r name maxlen leaks <<<"$t"
  seeds=fuzz/corpus/$name
  findings=fuzz/findings/$name
  work=$build/corpus/$name
  [ "$mode" = replay ] && work=$(mktemp -d)
  mkdir -p "$work" "$seeds"
  dirs=("$work" "$seeds")
  [ -d "$findings" ] && dirs+=("$findings")
  if [ "$mode" = replay ]; then
    artifacts=$build/findings/$name/
  else
    artifacts=$findings/
  fi
  mkdir -p "$artifacts"
  echo "== $name: ${seconds}s"
  if ! ASAN_OPTIONS=detect_leaks=$leaks:abort_on_error=1 "$build/fuzz/fuzz-$name" -max_total_time="$seconds" \
      -max_len="$maxlen" -timeout=25 -rss_limit_mb=4096 -print_final_stats=1 -artifact_prefix="$artifacts" \
      "${dirs[@]}" 2>"$build/$name.log"; then
    tail -n 40 "$build/$name.log"
    echo "== $name: FAILED (input kept in $artifacts)"
    failed=1
  else
    grep -E 'stat::number_of_executed_units|stat::new_units_added' "$build/$name.log" | tr '\n' ' '
    echo
  fi
  [ "$mode" = replay ] && rm -rf "$work"
done
exit $failed
