#!/usr/bin/env bash
# Every test again, built with AddressSanitizer, UndefinedBehaviorSanitizer and LeakSanitizer
# in build-asan: any report fails the test. Needs what ./test.sh installs.
#   tools/sanitize.sh
set -euo pipefail
source "$(dirname "$0")/setup.sh"
KESTRIN_BUILD_DIR=$KESTRIN_ROOT/build-asan
werror=OFF
[ "${CI:-}" = "true" ] && werror=ON
if [ ! -f "$KESTRIN_BUILD_DIR/CMakeCache.txt" ]; then
    cmake -S "$KESTRIN_ROOT" -B "$KESTRIN_BUILD_DIR" -G Ninja -DKESTRIN_SANITIZE=ON \
        -DKESTRIN_BUILD_BENCHMARKS=OFF -DKESTRIN_WERROR=$werror
fi
cmake --build "$KESTRIN_BUILD_DIR" -j "$(nproc)"
# The compile tests need the compiler and a prefix of this build tree too.
kestrin_setup_compiler "$KESTRIN_BUILD_DIR/wineprefix"

export QT_QPA_PLATFORM=offscreen
export ASAN_OPTIONS=halt_on_error=1:detect_leaks=1:detect_stack_use_after_return=1
export UBSAN_OPTIONS=halt_on_error=1:print_stacktrace=1
export LSAN_OPTIONS=suppressions=$KESTRIN_ROOT/tools/lsan.supp:print_suppressions=0
ctest --test-dir "$KESTRIN_BUILD_DIR" --output-on-failure -j "$(nproc)"
