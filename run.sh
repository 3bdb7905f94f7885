#!/usr/bin/env bash
# The main job: installs what is missing, builds the release binary and runs
# the skein pipeline on the bundled sample corpus.
set -euo pipefail
cd "$(dirname "$0")"

echo "== installing dependencies (if missing)"
scripts/install-deps.sh

echo "== building (Release)"
cmake --preset release >/dev/null
cmake --build --preset release

SKEIN=build/release/skein
echo "== skein --version"
"$SKEIN" --version

if [[ -x scripts/main-job.sh ]]; then
  scripts/main-job.sh "$SKEIN"
fi
