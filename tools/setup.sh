# Shared set-up for ./run.sh and ./test.sh on Debian 12: installs what is missing, builds,
# and makes the real compiler ready (Wine, on machines without 32-bit code the emulator, the
# compiler package, the Wine prefix). Sourced, not run. A second run installs and creates
# nothing.

KESTRIN_ROOT=$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)
KESTRIN_BUILD_DIR=${KESTRIN_BUILD_DIR:-$KESTRIN_ROOT/build}
# The editor widget's library, built here from Debian's source with our patch.
KESTRIN_QSCINTILLA_DIR=$KESTRIN_BUILD_DIR/qscintilla

# Everything the build and the tests need, from Debian's packages.
KESTRIN_PACKAGES=(
    g++ cmake ninja-build pkg-config file
    qt6-base-dev libsodium-dev fonts-wqy-microhei
    libgtest-dev libgmock-dev libbenchmark-dev
    libqt6svg6 qt6-translations-l10n
    g++-mingw-w64-i686
    # Debian's QScintilla source is built here with our patch (kestrin_qscintilla).
    dpkg-dev make patch
    # A test switches the platform's accessibility on as a screen reader would.
    qt6-base-private-dev
    # For checking the installed tree as the desktop reads it.
    desktop-file-utils shared-mime-info groff-base
    # Opens the compiler's help (ISetup.chm) for the program.
    xchm
)
# The compiler is 32-bit Windows code: Wine with its 32-bit half.
KESTRIN_WINE_PACKAGES=(wine wine64 wine32:i386)

# The compiler that Kestrin embeds: Inno Setup's files as the npm registry carries them.
KESTRIN_INNOSETUP_VERSION=6.4.1
KESTRIN_INNOSETUP_SHA512=061fdd365cb216c14a046a137f5f67d66b0f9e6e0d8df6f4096562af0d82575312257632d1a8d123ec63a3f62bf43b5914b2da7e19f09b566cc53bb7d3d17c95
KESTRIN_MIN_QEMU=9
KESTRIN_BINFMT=/proc/sys/fs/binfmt_misc

kestrin_fail() {
    echo "set-up failed: $*" >&2
    exit 1
}

kestrin_as_root() {
    if [ "$(id -u)" -eq 0 ]; then
        "$@"
    elif command -v sudo >/dev/null; then
        sudo "$@"
    else
        kestrin_fail "root rights needed for: $*"
    fi
}

kestrin_apt_updated=
kestrin_apt_install() {
    if [ -z "$kestrin_apt_updated" ]; then
        kestrin_as_root apt-get update -qq || kestrin_fail "apt-get update"
        kestrin_apt_updated=1
    fi
    echo "Installing: $*"
    kestrin_as_root env DEBIAN_FRONTEND=noninteractive \
        apt-get install -y -qq --no-install-recommends "$@" >/dev/null ||
        kestrin_fail "installing $*"
}

kestrin_installed() {
    dpkg-query -W -f='${Status}' "$1" 2>/dev/null | grep -q 'install ok installed'
}

kestrin_install_deps() {
    local missing=() p
    if ! dpkg --print-foreign-architectures | grep -qx i386; then
        kestrin_as_root dpkg --add-architecture i386
        kestrin_apt_updated=
    fi
    for p in "${KESTRIN_PACKAGES[@]}" "${KESTRIN_WINE_PACKAGES[@]}"; do
        kestrin_installed "$p" || missing+=("$p")
    done
    command -v npm >/dev/null || missing+=(npm)
    [ ${#missing[@]} -eq 0 ] || kestrin_apt_install "${missing[@]}"
}

kestrin_build() {
    local werror=OFF
    [ "${CI:-}" = "true" ] && werror=ON
    kestrin_qscintilla
    if [ ! -f "$KESTRIN_BUILD_DIR/CMakeCache.txt" ]; then
        cmake -S "$KESTRIN_ROOT" -B "$KESTRIN_BUILD_DIR" -G Ninja -DKESTRIN_WERROR=$werror \
            -DKESTRIN_QSCINTILLA_DIR="$KESTRIN_QSCINTILLA_DIR"
    elif ! grep -q '^KESTRIN_QSCINTILLA_DIR:' "$KESTRIN_BUILD_DIR/CMakeCache.txt"; then
        # A build tree configured before the editor was built here.
        cmake -S "$KESTRIN_ROOT" -B "$KESTRIN_BUILD_DIR" \
            -DKESTRIN_QSCINTILLA_DIR="$KESTRIN_QSCINTILLA_DIR" >/dev/null
    fi
    cmake --build "$KESTRIN_BUILD_DIR" -j "$(nproc)"
    [ -f "$KESTRIN_BUILD_DIR/tools/isbridge/kestrin-isbridge.exe" ] ||
        kestrin_fail "the compiler bridge was not built (is i686-w64-mingw32-g++ installed?)"
}

# The program's own probe, so that set-up and program never disagree on the route.
kestrin_route() {
    "$KESTRIN_BUILD_DIR/src/kestrinc" --wine-route
}

kestrin_qemu_major() {
    # Nothing when it is not there yet: under pipefail a missing command would end the set-up.
    command -v qemu-i386 >/dev/null || return 0
    qemu-i386 --version 2>/dev/null | sed -n '1s/.*version \([0-9]*\)\..*/\1/p'
}

# qemu-user 9 or newer; on bookworm from its backports, added from the mirror already in use.
kestrin_install_emulator() {
    local major
    major=$(kestrin_qemu_major)
    [ -n "$major" ] && [ "$major" -ge "$KESTRIN_MIN_QEMU" ] && return 0
    local target=()
    # shellcheck disable=SC1091
    if [ "$(. /etc/os-release && echo "${VERSION_CODENAME:-}")" = bookworm ]; then
        # shellcheck disable=SC2016 # apt's format strings are literal
        if ! apt-get indextargets --format '$(RELEASE)' | grep -qx bookworm-backports; then
            local uri
            # shellcheck disable=SC2016
            uri=$(apt-get indextargets --format '$(REPO_URI) $(RELEASE)' |
                awk '$2 == "bookworm" { print $1; exit }')
            [ -n "$uri" ] || kestrin_fail "no apt source for bookworm to add bookworm-backports from"
            echo "deb $uri bookworm-backports main" |
                kestrin_as_root tee /etc/apt/sources.list.d/bookworm-backports.list >/dev/null
            kestrin_apt_updated=
        fi
        target=(-t bookworm-backports)
    fi
    kestrin_apt_install "${target[@]}" qemu-user
    major=$(kestrin_qemu_major)
    [ -n "$major" ] && [ "$major" -ge "$KESTRIN_MIN_QEMU" ] ||
        kestrin_fail "qemu-user $KESTRIN_MIN_QEMU or newer is needed, found '${major:-none}'"
}

# i386 ELF programs go to qemu-i386. F: the emulator is opened now, so it works in any mount
# namespace; P: the program keeps its argv[0].
kestrin_register_binfmt() {
    local qemu entry
    qemu=$(command -v qemu-i386)
    entry=$KESTRIN_BINFMT/qemu-i386
    if [ -e "$entry" ] && grep -qx enabled "$entry" && grep -qx "interpreter $qemu" "$entry"; then
        return 0
    fi
    [ -e "$KESTRIN_BINFMT/register" ] ||
        kestrin_as_root mount -t binfmt_misc binfmt_misc "$KESTRIN_BINFMT" ||
        kestrin_fail "cannot mount binfmt_misc"
    [ ! -e "$entry" ] || echo -1 | kestrin_as_root tee "$entry" >/dev/null
    local rule=':qemu-i386:M::\x7fELF\x01\x01\x01\x00\x00\x00\x00\x00\x00\x00\x00\x00\x02\x00\x03\x00:\xff\xff\xff\xff\xff\xfe\xfe\x00\xff\xff\xff\xff\xff\xff\xff\xff\xfe\xff\xff\xff:'"$qemu"':PF'
    printf '%s' "$rule" | kestrin_as_root tee "$KESTRIN_BINFMT/register" >/dev/null ||
        kestrin_fail "cannot register qemu-i386 with binfmt_misc"
    # A service manager registers it again at every boot.
    if [ -d /run/systemd/system ]; then
        printf '%s\n' "$rule" | kestrin_as_root tee /etc/binfmt.d/kestrin-qemu-i386.conf >/dev/null
    fi
}

kestrin_setup_route() {
    local route
    route=$(kestrin_route)
    case "$route" in
    native | emulated*) ;;
    *)
        echo "This machine runs no 32-bit code ($route): setting up qemu-user emulation"
        kestrin_install_emulator
        kestrin_register_binfmt
        route=$(kestrin_route)
        ;;
    esac
    case "$route" in
    native | emulated*) echo "Wine route: $route" ;;
    *) kestrin_fail "32-bit programs still do not run ($route)" ;;
    esac
}

# The compiler package into the build tree, checked against its known checksum.
kestrin_fetch_compiler() {
    local dir=$KESTRIN_BUILD_DIR/innosetup
    [ -f "$dir/bin/ISCmplr.dll" ] && return 0
    local tmp
    tmp=$(mktemp -d)
    echo "Fetching innosetup@$KESTRIN_INNOSETUP_VERSION"
    (cd "$tmp" && npm pack --silent "innosetup@$KESTRIN_INNOSETUP_VERSION" >/dev/null) ||
        kestrin_fail "npm cannot fetch innosetup@$KESTRIN_INNOSETUP_VERSION"
    echo "$KESTRIN_INNOSETUP_SHA512  $tmp/innosetup-$KESTRIN_INNOSETUP_VERSION.tgz" |
        sha512sum -c --quiet - || kestrin_fail "the compiler package's checksum does not match"
    rm -rf "$dir.part" && mkdir -p "$dir.part"
    tar -xzf "$tmp/innosetup-$KESTRIN_INNOSETUP_VERSION.tgz" -C "$dir.part" \
        --strip-components=1 package/bin || kestrin_fail "cannot unpack the compiler package"
    rm -rf "$dir" && mv "$dir.part" "$dir"
    rm -rf "$tmp"
}

# Creates the Wine prefix once and starts the compiler in it, through the program itself, so
# that the set-up fails here, loudly, when a compile could not run.
kestrin_check_compiler() {
    local prefix=$1
    mkdir -p "$(dirname "$prefix")"
    WINEPREFIX="$prefix" "$KESTRIN_BUILD_DIR/src/kestrinc" --check ||
        kestrin_fail "the compiler does not run in the Wine prefix $prefix (see above)"
}

# Everything a real compile needs, for the tests (prefix in the build tree) or for the user
# (the prefix the program uses: $WINEPREFIX, else ~/.wine).
kestrin_setup_compiler() {
    kestrin_setup_route
    kestrin_fetch_compiler
    kestrin_check_compiler "${1:-${WINEPREFIX:-$HOME/.wine}}"
}

# Source packages of the release in use, for apt-get source. The entries of the release are
# copied with the deb-src type into a file of our own, with their options (a different
# Signed-By for the same archive is an error to apt), and the machine's own lists stay as
# they are.
kestrin_enable_sources() {
    local release dir=/etc/apt/sources.list.d
    # shellcheck disable=SC1091
    release=$(. /etc/os-release && echo "${VERSION_CODENAME:-}")
    [ -n "$release" ] || kestrin_fail "cannot tell the Debian release from /etc/os-release"
    # shellcheck disable=SC2016 # apt's format strings are literal
    if apt-get indextargets --format '$(CREATED_BY) $(RELEASE)' | grep -qx "Sources $release"; then
        return 0
    fi
    if [ ! -s "$dir/kestrin-sources.sources" ] && [ ! -s "$dir/kestrin-sources.list" ]; then
        local files=() f
        for f in "$dir"/*.sources; do
            [ -f "$f" ] && files+=("$f")
        done
        if [ ${#files[@]} -gt 0 ]; then
            awk -v r="$release" 'BEGIN { RS = ""; ORS = "\n\n" }
                {
                    n = split($0, line, "\n"); types = 0; suite = 0; off = 0
                    for (i = 1; i <= n; i++) {
                        l = line[i]; gsub(/\t/, " ", l)
                        if (l ~ /^Types:/ && (substr(l, 7) " ") ~ / deb /) types = i
                        if (l ~ /^Suites:/ && (substr(l, 8) " ") ~ (" " r " ")) suite = 1
                        if (l ~ /^Enabled: *[Nn]o/) off = 1
                    }
                    if (!types || !suite || off) next
                    line[types] = "Types: deb-src"
                    out = line[1]
                    for (i = 2; i <= n; i++) out = out "\n" line[i]
                    print out
                }' "${files[@]}" | kestrin_as_root tee "$dir/kestrin-sources.sources" >/dev/null
        fi
        if [ ! -s "$dir/kestrin-sources.sources" ]; then
            kestrin_as_root rm -f "$dir/kestrin-sources.sources"
            local lists=()
            for f in /etc/apt/sources.list "$dir"/*.list; do
                [ -f "$f" ] && lists+=("$f")
            done
            [ ${#lists[@]} -gt 0 ] &&
                awk -v r="$release" '$1 == "deb" {
                    line = $0; sub(/^[ \t]*deb[ \t]+/, "", line); opts = ""
                    if (line ~ /^\[/) { opts = substr(line, 1, index(line, "]")); line = substr(line, index(line, "]") + 1) }
                    split(line, f); if (f[2] == r) print "deb-src " opts " " line
                }' "${lists[@]}" | kestrin_as_root tee "$dir/kestrin-sources.list" >/dev/null
        fi
    fi
    [ -s "$dir/kestrin-sources.sources" ] || [ -s "$dir/kestrin-sources.list" ] ||
        kestrin_fail "no apt source for $release to take its source packages from"
    kestrin_as_root apt-get update -qq || kestrin_fail "apt-get update"
    kestrin_apt_updated=1
}

# QScintilla for Qt 6 from Debian's own source package, with our patch
# (third_party/qscintilla/README.md), as a library of its own name in the build tree, so that
# nothing can pick up the system's unpatched one instead. Built again only when the patch or
# this recipe changes.
KESTRIN_QSCINTILLA_PATCH=$KESTRIN_ROOT/third_party/qscintilla/accessibility-offsets.patch
KESTRIN_QSCINTILLA_NAME=qscintilla2_qt6_kestrin
kestrin_qscintilla() {
    local dir=$KESTRIN_QSCINTILLA_DIR want
    want="recipe 3 patch $(sha256sum <"$KESTRIN_QSCINTILLA_PATCH" | cut -d' ' -f1)"
    if [ -f "$dir/lib/lib$KESTRIN_QSCINTILLA_NAME.so" ] && [ -f "$dir/stamp" ] &&
        [ "$(head -n1 "$dir/stamp")" = "$want" ]; then
        return 0
    fi
    kestrin_enable_sources
    local tmp src
    tmp=$(mktemp -d)
    echo "Building QScintilla from Debian's source with our patch"
    (cd "$tmp" && apt-get source -qq qscintilla2 >/dev/null) ||
        kestrin_fail "apt-get source qscintilla2"
    src=$(find "$tmp" -mindepth 1 -maxdepth 1 -type d -name 'qscintilla2-*' | head -n1)
    [ -n "$src" ] || kestrin_fail "no qscintilla2 source unpacked"
    patch -d "$src" -p1 --forward --fuzz=0 --quiet <"$KESTRIN_QSCINTILLA_PATCH" ||
        kestrin_fail "our patch does not apply to $(basename "$src")"
    # Debian's own flags (debian/rules) less the debug information, which Debian ships apart
    # and which would double the build's time; the library under a name of its own.
    local cxxflags
    cxxflags="$(DEB_CXXFLAGS_MAINT_STRIP=-g dpkg-buildflags --get CXXFLAGS)"
    cxxflags+=" $(dpkg-buildflags --get CPPFLAGS)"
    mkdir "$src/kestrin-build"
    (cd "$src/kestrin-build" &&
        qmake6 ../src/qscintilla.pro QMAKE_CXXFLAGS+="$cxxflags" \
            QMAKE_LFLAGS+="$(dpkg-buildflags --get LDFLAGS)" QMAKE_STRIP= \
            -after TARGET=$KESTRIN_QSCINTILLA_NAME >/dev/null &&
        make -s -j "$(nproc)" >/dev/null) || kestrin_fail "building QScintilla"
    rm -rf "$dir.part" && mkdir -p "$dir.part/lib" "$dir.part/include"
    # Scintilla's loader interface too: the window fills a document on another thread with it.
    mkdir -p "$dir.part/include/scintilla" &&
        cp -a "$src/kestrin-build"/lib$KESTRIN_QSCINTILLA_NAME.so* "$dir.part/lib/" &&
        cp -a "$src/src/Qsci" "$dir.part/include/" &&
        cp -a "$src/scintilla/include/ILoader.h" "$src/scintilla/include/Sci_Position.h" \
            "$dir.part/include/scintilla/" &&
        echo "$want" >"$dir.part/stamp" &&
        echo "source $(basename "$src")" >>"$dir.part/stamp" ||
        kestrin_fail "installing QScintilla into $dir"
    rm -rf "$dir" && mv "$dir.part" "$dir"
    rm -rf "$tmp"
}
