#!/usr/bin/env bash
# The main job: installs what is missing, builds the release binaries (the
# `skein` command and the desktop program skein-gui) and runs skein on the
# bundled sample corpus.
#
# Each stage is one line on the terminal; what the stages print (apt, CMake,
# the compiler) goes to build/run.log, whose last lines are shown when a
# stage fails.
#
# With a display ($DISPLAY or $WAYLAND_DISPLAY) it opens the window on the
# sample index (samples/work/brown.tokens), building the index, the base
# pairs and the skeins first when they are missing. Without a display it
# runs the command-line main job (scripts/main-job.sh), which also says how
# to read its output and what to try next.
set -euo pipefail
cd "$(dirname "$0")"

mkdir -p build
LOG=build/run.log
: >"$LOG"
echo "run.sh: the full output of every stage goes to $LOG"

# stage TITLE COMMAND...: runs the command with its output in the log, on
# one line: "TITLE ... done (N s)".
stage() {
  local title=$1 start=$SECONDS
  shift
  printf '%s ... ' "$title"
  echo "== $title" >>"$LOG"
  if "$@" >>"$LOG" 2>&1; then
    echo "done ($((SECONDS - start)) s)"
  else
    echo "FAILED"
    echo "---- the last lines of $LOG:"
    tail -n 30 "$LOG"
    exit 1
  fi
}

stage "installing the Debian packages the build needs (if missing)" scripts/install-deps.sh
stage "configuring the release build (build/release)" cmake --preset release
stage "compiling skein and skein-gui (a few minutes the first time)" \
  cmake --build --preset release

SKEIN=build/release/skein
GUI=build/release/skein-gui
echo "built: $("$SKEIN" --version), $("$GUI" --version)"

if [[ -n "${DISPLAY:-}" || -n "${WAYLAND_DISPLAY:-}" ]]; then
  WORK=samples/work
  mkdir -p "$WORK"
  # The sample's own settings file, so that a user's settings are neither
  # read nor changed.
  export SKEIN_SETTINGS="$WORK/settings.toml"
  if [[ ! -f "$WORK/brown.tokens" ]]; then
    stage "indexing the bundled sample (samples/brown)" \
      "$SKEIN" index "$WORK/brown.tokens" samples/brown
  fi
  if [[ ! -s "$WORK/brown.base_index_sk" ]]; then
    stage "building the sample's base pairs and skeins" "$SKEIN" build "$WORK/brown.tokens"
  fi
  echo "opening the window on $WORK/brown.tokens"
  exec "$GUI" "$WORK/brown.tokens"
fi

scripts/main-job.sh "$SKEIN"
echo "  (No display here, so the window was not opened: on a desktop ./run.sh opens it on the"
echo "  sample; scripts/screenshots.sh shows it without one, PNGs in docs/screenshots/.)"
