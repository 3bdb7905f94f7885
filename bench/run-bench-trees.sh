#!/usr/bin/env bash
# The details tree of the desktop program on the whole Brown corpus (span 5,
# both sides, stop at sentence, min. frequency 3): the Skein command for the
# most frequent main word as a tree against `skein show WORD --tree`, Filter
# against `skein show WORD --tree --filter`, the outline level, Clear and the
# header sorts, painting, and memory. Prints every run and the medians.
#
#   bench/run-bench-trees.sh [RUNS]      (5 runs by default)
set -euo pipefail
cd "$(dirname "$0")/.."
RUNS=${1:-5}
scripts/install-deps.sh --bench
[[ -d bench/data/brown ]] || scripts/fetch-brown.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKEIN_BUILD_TESTS=OFF \
  -DSKEIN_BUILD_BENCH=ON >/dev/null
cmake --build build/bench --target skein bench_trees
B=build/bench
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export SKEIN_SETTINGS="$WORK/settings.toml" SKEIN_TEMP_DIR="$WORK/tmp"

set_field() { "$B/skein" settings set "$1" "$2" >/dev/null; }
set_field relations.span 5
set_field relations.to_left_and_right true
set_field relations.stop_at sentence
set_field relations.min_freq 3
# Filter: mutual information of at least 3 for some word of the skein.
set_field checks.mi true
set_field relations.min_mi 3
set_field checks.hide_failing true
set_field checks.test_all_words true

echo "== indexing the full Brown corpus and building its skeins"
"$B/skein" index -q "$WORK/brown.tokens" bench/data/brown
"$B/skein" build "$WORK/brown.tokens" >/dev/null
TOP=$("$B/skein" words "$WORK/brown.tokens" --limit 1 | sed -n 2p | cut -f1)
echo "== the details tree of \"$TOP\": the window (offscreen) against skein show"
QT_QPA_PLATFORM=offscreen "$B/src/app/bench/bench_trees" "$WORK/brown.tokens" "$B/skein" "$TOP" "$RUNS"
