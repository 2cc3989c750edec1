#!/usr/bin/env bash
# Builds the release package of the build tree with the release script, checks what it carries
# and what it depends on, and that its signature holds for the package and for nothing else.
#   check-package.sh BUILD_DIR
set -uo pipefail

build=$1
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0
fail() {
    echo "FAIL: $*" >&2
    failures=$((failures + 1))
}

sign=$build/tools/release/kestrin_sign
"$sign" keygen "$work/secret.key" "$work/public.key" >/dev/null || { echo "FAIL: keygen" >&2; exit 1; }
script=$(dirname "$0")/../../tools/release/make-release.sh
if ! "$script" "$build" "$work/secret.key" "$work/out" https://h.example/dl >"$work/release.txt" 2>"$work/release.log"; then
    cat "$work/release.log" >&2
    echo "FAIL: make-release.sh" >&2
    exit 1
fi
package=$(sed -n 1p "$work/release.txt")
[ -f "$package" ] && [ -f "$package.sig" ] || { echo "FAIL: no package or signature" >&2; exit 1; }

# The answer the site serves names the package and the build the program compares.
grep -qx '\[Kestrin\]' "$work/release.txt" || fail "no version answer printed"
grep -qx "url=https://h.example/dl/$(basename "$package")" "$work/release.txt" ||
    fail "the answer's url does not name the package"
version=$(dpkg-deb -f "$package" Version)
[[ $version =~ ^[0-9]+\.[0-9]+\.[0-9]+\.[0-9]+$ ]] || fail "version $version lacks the build number"
grep -qx "build=$((10#${version##*.}))" "$work/release.txt" || fail "the answer's build is not ${version##*.}"

contents=$(dpkg-deb -c "$package" | awk '{print $6}')
for path in ./usr/bin/kestrin ./usr/bin/kestrinc ./usr/share/kestrin/kestrin-isbridge.exe \
    ./usr/share/kestrin/innosetup/ISCmplr.dll ./usr/share/kestrin/innosetup/Default.isl \
    ./usr/share/applications/kestrin.desktop ./usr/share/mime/packages/kestrin.xml \
    ./usr/share/man/man1/kestrin.1 ./usr/lib/kestrin/libqscintilla2_qt6_kestrin.so.15; do
    grep -qxF "$path" <<<"$contents" || fail "the package lacks $path"
done
depends=$(dpkg-deb -f "$package" Depends)
# The editor library is our patched one, carried in the package, never the system's.
[[ $depends != *libqscintilla2* ]] || fail "Depends names the system's QScintilla: $depends"
for needed in wine libqt6widgets6 libqt6network6 libsodium23; do
    [[ $depends == *"$needed"* ]] || fail "Depends lacks $needed: $depends"
done

# The programs of the package start from where the package puts them.
root=$work/root
dpkg-deb -x "$package" "$root"
missing=$(ldd "$root/usr/bin/kestrin" | grep 'not found')
[ -z "$missing" ] || fail "kestrin's libraries are not found: $missing"

"$sign" verify "$work/public.key" "$package" || fail "the package's own signature does not verify"
cp "$package" "$work/changed.deb"
cp "$package.sig" "$work/changed.deb.sig"
printf 'x' | dd of="$work/changed.deb" bs=1 seek=1000 conv=notrunc status=none
"$sign" verify "$work/public.key" "$work/changed.deb" 2>/dev/null &&
    fail "a changed package passes the signature"

[ $failures -eq 0 ] && echo "package checks passed"
exit $((failures > 0))
