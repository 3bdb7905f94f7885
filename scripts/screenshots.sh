#!/usr/bin/env bash
# Saves the screenshots of the desktop program into docs/screenshots/: the
# tool-name panel, the getting-started dialog, the working panel after Show,
# a main word's skeins as a tree, the same after Filter, the lemma forms
# window, the progress window during a build, the stopped state after it
# (the getting-started dialog offered again), the Concordance window, the
# Keyness window (the press texts against the others), the
# Save As and Export Skeins dialogs, Preferences and the index maker; the
# pages of the relationship choices, a loaded list and the word lists; and a
# filtered details tree saved as a web page, opened in headless Chromium.
#
#   scripts/screenshots.sh            build dir build/test (made if missing)
#   BUILD=build/x scripts/screenshots.sh
#
# The bundled sample (samples/brown) is indexed and built with the `skein`
# command into a temporary folder, with settings of their own, and the
# screenshot driver runs under Xvfb (xvfb-run) at 1280 x 900.
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${BUILD:-build/test}
OUT=docs/screenshots

scripts/install-deps.sh --screenshots
if [[ ! -f "$BUILD/build.ninja" ]]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKEIN_BUILD_TESTS=ON >/dev/null
fi
cmake --build "$BUILD" --target skein gui_screenshots gui_screenshots_choices
DRIVER=$(find "$BUILD" -name gui_screenshots -type f -perm -u+x | head -n 1)
CHOICES_DRIVER=$(find "$BUILD" -name gui_screenshots_choices -type f -perm -u+x | head -n 1)

WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export SKEIN_SETTINGS="$WORK/settings.toml" SKEIN_TEMP_DIR="$WORK/tmp"
mkdir -p "$WORK/built" "$WORK/plain"
echo "== indexing and building the sample in $WORK"
"$BUILD/skein" index -q "$WORK/built/brown.tokens" samples/brown
for ext in tokens types stats markup; do cp "$WORK/built/brown.$ext" "$WORK/plain/"; done
"$BUILD/skein" pairs "$WORK/built/brown.tokens" >/dev/null
"$BUILD/skein" skeins "$WORK/built/brown.tokens" >/dev/null

echo "== taking the screenshots into $OUT"
mkdir -p "$OUT"
xvfb-run -a -s "-screen 0 1280x900x24 -dpi 96" \
  "$DRIVER" "$OUT" "$WORK/built/brown.tokens" "$WORK/plain/brown.tokens" "$PWD/samples/brown"
xvfb-run -a -s "-screen 0 1280x900x24 -dpi 96" "$CHOICES_DRIVER" "$OUT"

echo "== the web page export in a browser"
"$BUILD/skein" settings set checks.mi true >/dev/null
"$BUILD/skein" settings set relations.min_mi 3 >/dev/null
"$BUILD/skein" export "$WORK/built/brown.tokens" time --tree --filter --format htm \
  -o "$WORK/export.htm" >/dev/null
chromium --headless --no-sandbox --disable-gpu --hide-scrollbars --window-size=900,700 \
  --screenshot="$PWD/$OUT/export-htm.png" "file://$WORK/export.htm" 2>/dev/null
