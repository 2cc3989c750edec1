#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds Kestrin and runs every test.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
kestrin_install_deps
kestrin_build
ctest --test-dir "$KESTRIN_BUILD_DIR" --output-on-failure -j "$(nproc)"
