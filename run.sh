#!/usr/bin/env bash
# Installs what is missing (Debian 12), builds Kestrin and starts it on a script:
#   ./run.sh [SCRIPT.iss [/compile | /compiletest]]   (default: examples/simple.iss)
# Without a display it compiles the script with the console compiler instead.
set -euo pipefail
source "$(dirname "$0")/tools/setup.sh"
kestrin_install_deps
kestrin_build
kestrin_setup_compiler
script=${1:-$KESTRIN_ROOT/examples/simple.iss}
if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    echo "run.sh: no display; compiling $script with kestrinc" >&2
    exec "$KESTRIN_BUILD_DIR/src/kestrinc" "$script"
fi
exec "$KESTRIN_BUILD_DIR/src/kestrin" "$script" "${@:2}"
