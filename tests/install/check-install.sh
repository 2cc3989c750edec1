#!/usr/bin/env bash
# Installs the build tree into a temporary prefix and checks it as a desktop would read it:
# the menu entry, the file types, the theme icon, the manual pages and the console compiler.
#   check-install.sh CMAKE BUILD_DIR
set -uo pipefail

cmake=$1
build=$2
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix
failures=0

fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

# A package build's staging directory must not leak into this install.
if ! env -u DESTDIR "$cmake" --install "$build" --prefix "$prefix" >"$work/install.log" 2>&1; then
    cat "$work/install.log" >&2
    echo "FAIL: cmake --install" >&2
    exit 1
fi
share=$prefix/share

desktop=$share/applications/kestrin.desktop
if [ ! -f "$desktop" ]; then
    fail "no $desktop"
else
    if ! report=$(desktop-file-validate "$desktop" 2>&1) ||
        grep -Eq '(error|warning):' <<<"$report"; then
        fail "desktop-file-validate: $report"
    fi
    grep -qx 'Exec=kestrin %F' "$desktop" || fail "kestrin.desktop does not start kestrin with %F"
    [ -x "$prefix/bin/kestrin" ] || fail "no $prefix/bin/kestrin for the menu entry to start"
fi

# The MIME database of a fresh copy, so that only our package is looked at.
packages=$share/mime/packages
mkdir -p "$work/mime"
if [ ! -f "$packages/kestrin.xml" ]; then
    fail "no $packages/kestrin.xml"
else
    cp -r "$packages" "$work/mime/packages"
    # With the copy on the data path the tool has no note to make: any output is a complaint.
    if ! XDG_DATA_HOME=$work update-mime-database "$work/mime" >"$work/mime.log" 2>&1 ||
        [ -s "$work/mime.log" ]; then
        fail "update-mime-database: $(cat "$work/mime.log")"
    fi
    grep -Eqx '[0-9]+:text/x-iss:\*\.iss' "$work/mime/globs2" 2>/dev/null ||
        fail "globs2 does not map *.iss to text/x-iss"
    grep -Eqx '[0-9]+:text/x-isl:\*\.isl' "$work/mime/globs2" 2>/dev/null ||
        fail "globs2 does not map *.isl to text/x-isl"
    grep -qx 'text/x-iss text/plain' "$work/mime/subclasses" 2>/dev/null ||
        fail "text/x-iss is no sub-class of text/plain"
    # Every type we declare is one the menu entry says it opens.
    mimetypes=$(sed -n 's/^MimeType=//p' "$desktop" 2>/dev/null)
    while read -r type; do
        [[ ";$mimetypes" == *";$type;"* ]] || fail "kestrin.desktop does not list $type"
    done < <(sed -n 's/.*<mime-type type="\([^"]*\)".*/\1/p' "$packages/kestrin.xml")
fi

icons=$share/icons/hicolor
[ -f "$icons/scalable/apps/kestrin.svg" ] || fail "no scalable icon"
for size in 16 22 24 32 48 64 128 256; do
    png=$icons/${size}x${size}/apps/kestrin.png
    if [ ! -f "$png" ]; then
        fail "no $size px icon"
    elif ! file -b "$png" | grep -q "PNG image data, $size x $size,"; then
        fail "$png is not $size x $size: $(file -b "$png")"
    fi
done

for page in kestrin.1 kestrinc.1; do
    man=$share/man/man1/$page
    if [ ! -f "$man" ]; then
        fail "no $man"
        continue
    fi
    if ! groff -man -Tutf8 -ww -z "$man" >"$work/groff.log" 2>&1 || [ -s "$work/groff.log" ]; then
        fail "groff on $page: $(cat "$work/groff.log")"
    fi
    grep -q '@[A-Z_]*@' "$man" && fail "$page keeps an unconfigured @VARIABLE@"
done

# The installed program, not the build tree's: no display, and its caches kept in here.
kestrinc=$prefix/bin/kestrinc
if ! version=$(env -u DISPLAY -u WAYLAND_DISPLAY XDG_CACHE_HOME="$work/cache" \
    "$kestrinc" --version 2>&1); then
    fail "kestrinc --version: $version"
elif ! grep -Eq '^kestrinc [0-9]+\.[0-9]+\.[0-9]+' <<<"$version"; then
    fail "kestrinc --version says: $version"
fi
# Every option that --help shows has its entry in the manual page (a tag at the left margin).
manual=$(groff -man -Tascii -P-cbu "$share/man/man1/kestrinc.1" 2>/dev/null)
options=$("$kestrinc" --help | grep -Eo '^ +(-[a-z], )?--[a-z-]+' | grep -Eo -- '--[a-z-]+')
for option in $options; do
    grep -Eq -- "^ {7}(-[a-z], )?$option( |\$)" <<<"$manual" ||
        fail "kestrinc.1 does not describe $option"
done

[ "$failures" -eq 0 ] || exit 1
echo "installed tree checked"
