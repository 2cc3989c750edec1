#!/usr/bin/env bash
# Builds the libFuzzer targets with clang (AddressSanitizer and UBSan on) and runs each for a
# bounded time from the seeds in tests/fuzz-seeds/<target>/. A crash fails the run; its input
# is left in build-fuzz/ to be added to the seeds with the fix.
#   tools/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
source "$(dirname "$0")/setup.sh"
seconds=${1:-60}
build=$KESTRIN_ROOT/build-fuzz
missing=()
for p in clang libclang-rt-14-dev; do
    kestrin_installed "$p" || missing+=("$p")
done
[ ${#missing[@]} -eq 0 ] || kestrin_apt_install "${missing[@]}"
if [ ! -f "$build/CMakeCache.txt" ]; then
    CXX=clang++ cmake -S "$KESTRIN_ROOT" -B "$build" -G Ninja -DKESTRIN_FUZZ=ON \
        -DKESTRIN_SANITIZE=ON -DKESTRIN_BUILD_TESTS=OFF -DKESTRIN_BUILD_BENCHMARKS=OFF \
        -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
targets=(fuzz_text fuzz_entry fuzz_include fuzz_document fuzz_highlight fuzz_ini fuzz_reg)
cmake --build "$build" --target "${targets[@]}"
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=0
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
for target in "${targets[@]}"; do
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    cp -n "$KESTRIN_ROOT/tests/fuzz-seeds/$target"/* "$corpus"/
    echo "== $target for ${seconds}s"
    "$build/tools/fuzz/$target" "$corpus" -artifact_prefix="$build/$target-" \
        -max_total_time="$seconds" -max_len=65536 -print_final_stats=1
done
