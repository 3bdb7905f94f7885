#!/usr/bin/env bash
# The main job on the bundled sample corpus: index it, build the base pairs
# and the skeins, list the top 20 main words by frequency and show the tree
# of variants around the most frequent one.
set -euo pipefail
cd "$(dirname "$0")/.."
SKEIN=${1:-build/release/skein}
WORK=samples/work
mkdir -p "$WORK"
# The job uses the settings file of the work folder, so that a user's own
# settings are neither read nor changed.
export SKEIN_SETTINGS="$WORK/settings.toml"

echo "== skein index (bundled sample: samples/brown)"
"$SKEIN" index "$WORK/brown.tokens" samples/brown

echo "== skein pairs"
"$SKEIN" pairs "$WORK/brown.tokens"

echo "== skein skeins"
"$SKEIN" skeins "$WORK/brown.tokens"

echo "== skein words --sort freq --limit 20"
"$SKEIN" words "$WORK/brown.tokens" --sort freq --limit 20 | tee "$WORK/words.tsv"

TOP=$(sed -n 2p "$WORK/words.tsv" | cut -f1)
echo "== skein show $TOP --tree (first 40 rows; all of them in $WORK/show-tree.tsv)"
"$SKEIN" show "$WORK/brown.tokens" "$TOP" --tree > "$WORK/show-tree.tsv"
head -n 40 "$WORK/show-tree.tsv"
echo "== done: the files of the job are in $WORK"
