#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds Kestrin and runs every test.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
kestrin_install_deps
kestrin_build
# The compile tests run the real compiler in a Wine prefix of the build tree, and force the
# emulated route once even where the kernel runs 32-bit code, so the emulator is always there.
kestrin_install_emulator
kestrin_setup_compiler "$KESTRIN_BUILD_DIR/wineprefix"
ctest --test-dir "$KESTRIN_BUILD_DIR" --output-on-failure -j "$(nproc)"
