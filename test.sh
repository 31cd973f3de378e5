#!/usr/bin/env bash
# Installs what is missing, builds the suite with AddressSanitizer and UBSan, runs every test.
set -euo pipefail
cd "$(dirname "$0")"
./scripts/deps.sh
build=build-test
cmake -S . -B "$build" -DCMAKE_BUILD_TYPE=Debug -DZAN_SANITIZE=ON -DZAN_TESTS=ON -DZAN_BENCH=ON >/dev/null
cmake --build "$build" -j"$(nproc)"
export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=detect_leaks=0:abort_on_error=1
export UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1
# Every fuzz target over its seeds and past findings, then a few seconds of fuzzing each
# (its own Clang build); the suite runs either way, and its summary stays the last line.
fuzzed=0
./fuzz.sh --replay "${ZAN_FUZZ_SECONDS:-5}" || fuzzed=$?
cd "$build"
ctest --output-on-failure -j"$(nproc)" --timeout 300
exit $fuzzed
