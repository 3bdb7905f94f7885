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
if ! (cd "$BUILD" && cpack -G DEB) >"$BUILD/cpack.log" 2>&1; then
  cat "$BUILD/cpack.log" >&2
  echo "make-deb: cpack failed (above)" >&2
  exit 1
fi
DEB=$(ls "$BUILD"/skein_*.deb)
echo "make-deb: $DEB"
dpkg-deb --field "$DEB" Package Version Architecture Depends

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
# The packaged programs start: the command says its version, the window
# opens (offscreen) and is still up after a few seconds.
"$TMP/deb/usr/bin/skein" --version || fail=1
QT_QPA_PLATFORM=offscreen "$TMP/deb/usr/bin/skein-gui" --version || fail=1
status=0
SKEIN_SETTINGS="$TMP/settings.toml" QT_QPA_PLATFORM=offscreen \
  timeout 5 "$TMP/deb/usr/bin/skein-gui" >"$TMP/gui.log" 2>&1 || status=$?
if ((status == 124)); then
  echo "make-deb: the packaged skein-gui opened its window (offscreen)"
else
  echo "make-deb: the packaged skein-gui ended with status $status:" >&2
  cat "$TMP/gui.log" >&2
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
