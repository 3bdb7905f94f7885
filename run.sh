#!/usr/bin/env bash
# The main job: installs what is missing, builds the release binaries (the
# `skein` command and the desktop program skein-gui) and runs skein on the
# bundled sample corpus.
#
# With a display ($DISPLAY or $WAYLAND_DISPLAY) it opens the window on the
# sample index (samples/work/brown.tokens), building the index, the base
# pairs and the skeins first when they are missing. Without a display it
# runs the command-line main job (scripts/main-job.sh) and says how to open
# the window.
set -euo pipefail
cd "$(dirname "$0")"

echo "== installing dependencies (if missing)"
scripts/install-deps.sh

echo "== building (Release)"
cmake --preset release >/dev/null
cmake --build --preset release

SKEIN=build/release/skein
GUI=build/release/skein-gui
echo "== skein --version"
"$SKEIN" --version

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  WORK=samples/work
  mkdir -p "$WORK"
  # The sample's own settings file, so that a user's settings are neither
  # read nor changed.
  export SKEIN_SETTINGS="$WORK/settings.toml"
  if [[ ! -f "$WORK/brown.tokens" ]]; then
    echo "== skein index (bundled sample: samples/brown)"
    "$SKEIN" index "$WORK/brown.tokens" samples/brown
  fi
  if [[ ! -s "$WORK/brown.base_index_sk" ]]; then
    echo "== skein build (base pairs and skeins of the sample)"
    "$SKEIN" build "$WORK/brown.tokens"
  fi
  echo "== opening the window on $WORK/brown.tokens"
  exec "$GUI" "$WORK/brown.tokens"
fi

if [[ -x scripts/main-job.sh ]]; then
  scripts/main-job.sh "$SKEIN"
fi
echo
echo "No display here, so the window was not opened. On a desktop, ./run.sh opens it on the"
echo "sample (or run: SKEIN_SETTINGS=samples/work/settings.toml $GUI samples/work/brown.tokens)."
echo "scripts/screenshots.sh shows it without a display (PNGs in docs/screenshots/)."
