#!/usr/bin/env bash
# Builds the libFuzzer targets with clang and runs each for a bounded time.
#   tools/fuzz.sh [SECONDS_PER_TARGET]   (default 60)
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
seconds=${1:-60}
build=$root/build-fuzz
command -v clang++ >/dev/null || { echo "clang++ is needed (apt-get install clang libclang-rt-14-dev)" >&2; exit 2; }
CXX=clang++ cmake -S "$root" -B "$build" -G Ninja -DKESTRIN_FUZZ=ON -DKESTRIN_SANITIZE=ON \
    -DKESTRIN_BUILD_TESTS=OFF -DKESTRIN_BUILD_BENCHMARKS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$build" --target fuzz_text fuzz_entry fuzz_include fuzz_document fuzz_highlight fuzz_ini
for target in fuzz_text fuzz_entry fuzz_include fuzz_document fuzz_highlight fuzz_ini; do
    corpus=$build/corpus/$target
    mkdir -p "$corpus"
    cp -n "$root"/tests/model/*.cpp "$corpus"/ 2>/dev/null || true
    echo "== $target for ${seconds}s"
    "$build/tools/fuzz/$target" "$corpus" -artifact_prefix="$build/" -max_total_time="$seconds" -max_len=65536 -print_final_stats=1
done
