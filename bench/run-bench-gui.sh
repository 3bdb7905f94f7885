#!/usr/bin/env bash
# The desktop program on the whole Brown corpus: opening the index and
# running the build flow with choices 0, 1 and 2 from the window (offscreen)
# against `skein build` + `skein words` on the same index. Prints every run,
# the medians and their ratio (the target: at most 1.2).
#
#   bench/run-bench-gui.sh [RUNS]      (5 runs by default)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
scripts/install-deps.sh
[[ -d bench/data/brown ]] || { scripts/install-deps.sh --bench; scripts/fetch-brown.sh; }
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKEIN_BUILD_TESTS=OFF \
  -DSKEIN_BUILD_BENCH=ON >/dev/null
cmake --build build/bench --target skein bench_gui
B=build/bench
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export SKEIN_SETTINGS="$WORK/settings.toml" SKEIN_TEMP_DIR="$WORK/tmp"

echo "== indexing the full Brown corpus"
"$B/skein" index -q "$WORK/brown.tokens" bench/data/brown
echo "== the window's build flow (choices 0, 1, 2) against skein build + skein words"
QT_QPA_PLATFORM=offscreen "$B/src/app/bench/bench_gui" "$WORK/brown.tokens" "$B/skein" "$RUNS"
