# Shared set-up for ./run.sh and ./test.sh: installs what is missing on Debian 12, then
# configures and builds. Sourced, not run.

KESTRIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KESTRIN_BUILD_DIR=${KESTRIN_BUILD_DIR:-$KESTRIN_ROOT/build}

# Everything the build and the tests need, from Debian's packages.
KESTRIN_PACKAGES=(
    g++ cmake ninja-build pkg-config
    qt6-base-dev libsodium-dev libqscintilla2-qt6-dev fonts-wqy-microhei
    libgtest-dev libgmock-dev libbenchmark-dev
    libqt6svg6
)

kestrin_as_root() {
    if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

kestrin_install_deps() {
    local missing=() p
    for p in "${KESTRIN_PACKAGES[@]}"; do
        dpkg -s "$p" >/dev/null 2>&1 || missing+=("$p")
    done
    [ ${#missing[@]} -eq 0 ] && return 0
    echo "Installing: ${missing[*]}"
    kestrin_as_root apt-get update -qq
    kestrin_as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

kestrin_build() {
    local werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    if [ ! -f "$KESTRIN_BUILD_DIR/CMakeCache.txt" ]; then
        cmake -S "$KESTRIN_ROOT" -B "$KESTRIN_BUILD_DIR" -G Ninja -DKESTRIN_WERROR=$werror
    fi
    cmake --build "$KESTRIN_BUILD_DIR" -j "$(nproc)"
}
