#!/usr/bin/env bash
# Makes the Debian package build/release/skein_VERSION_ARCH.deb from the
# release build (building it first), checks it with lintian, and checks that
# `dpkg -x` of it gives the same files as `cmake --install`.
#   scripts/make-deb.sh [--no-lintian]
# Exits non-zero when the package cannot be made, lintian reports an error,
# or the two trees differ.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=build/release

scripts/install-deps.sh --deb >/dev/null
cmake --preset release >/dev/null
cmake --build --preset release
rm -f "$BUILD"/skein_*.deb
(cd "$BUILD" && cpack -G DEB >/dev/null)
DEB=$(ls "$BUILD"/skein_*.deb)
echo "make-deb: $DEB"
dpkg-deb --info "$DEB" | sed -n '/Package:/,$p'

fail=0
if [[ "${1:-}" != "--no-lintian" ]]; then
  echo "== lintian"
  # lintian exits non-zero on errors; its tags are shown either way.
  if ! lintian --info --display-info "$DEB"; then
    echo "make-deb: lintian reports errors" >&2
    fail=1
  fi
fi

echo "== dpkg -x against cmake --install"
TMP=$(mktemp -d)
trap 'rm -rf "$TMP"' EXIT
dpkg -x "$DEB" "$TMP/deb"
cmake --install "$BUILD" --prefix "$TMP/install/usr" >/dev/null
tree() { (cd "$1" && find . -mindepth 1 | LC_ALL=C sort); }
if diff <(tree "$TMP/install") <(tree "$TMP/deb") >"$TMP/diff"; then
  echo "make-deb: dpkg -x gives the same $(tree "$TMP/deb" | wc -l) paths as cmake --install"
else
  echo "make-deb: the package's files differ from cmake --install's (< install, > package):" >&2
  cat "$TMP/diff" >&2
  fail=1
fi
# The same bytes too, but for the binaries, which the package has stripped.
while read -r f; do
  case $f in ./usr/bin/*) continue ;; esac
  cmp -s "$TMP/install/$f" "$TMP/deb/$f" || {
    echo "make-deb: $f differs" >&2
    fail=1
  }
done < <(cd "$TMP/deb" && find . -type f)
exit $fail
