#!/usr/bin/env bash
# Packages a build folder as a Debian package and signs it for the update check, which starts
# only a release whose signature the program's release key accepts.
#   make-release.sh BUILD_DIR SECRET_KEY_FILE [OUT_DIR [DOWNLOAD_URL_BASE]]
# Writes kestrin_<version>_<arch>.deb and .deb.sig into OUT_DIR (default BUILD_DIR/release) and
# prints the version answer that the site's /download/version.php is to serve for it.
set -euo pipefail

if [ $# -lt 2 ]; then
    echo "usage: $0 BUILD_DIR SECRET_KEY_FILE [OUT_DIR [DOWNLOAD_URL_BASE]]" >&2
    exit 2
fi
build=$(realpath "$1")
key=$2
out=$(realpath -m "${3:-$build/release}")
base=${4:-https://kestrin.example/download}

mkdir -p "$out"
staging=$(mktemp -d)
trap 'rm -rf "$staging"' EXIT
# A DESTDIR of the caller's shell would redirect the packaging's own install.
(cd "$build" && env -u DESTDIR cpack -G DEB -B "$staging" >"$staging/cpack.log") || {
    cat "$staging/cpack.log" >&2
    exit 1
}
package=$(find "$staging" -maxdepth 1 -name 'kestrin_*.deb' -print -quit)
[ -n "$package" ] || { echo "cpack wrote no package" >&2; exit 1; }
mv -f "$package" "$out/"
package=$out/$(basename "$package")
"$build/tools/release/kestrin_sign" sign "$key" "$package"

version=$(dpkg-deb -f "$package" Version)
build_number=${version##*.}
printf '%s\n%s\n' "$package" "$package.sig"
printf '[Kestrin]\nbuild=%d\nversion=%s.%04d\nurl=%s/%s\n' "$((10#$build_number))" \
    "${version%.*}" "$((10#$build_number))" "$base" "$(basename "$package")"
