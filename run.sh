#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds Kestrin and compiles a script with the console
# compiler: ./run.sh [SCRIPT.iss] (default: examples/simple.iss).
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
kestrin_install_deps
kestrin_build
script=${1:-$KESTRIN_ROOT/examples/simple.iss}
exec "$KESTRIN_BUILD_DIR/src/kestrinc" "$script"
