#!/usr/bin/env bash
# The main job on the bundled sample corpus: index it, build its base pairs
# and skeins, show the main words and the skeins of "time" (the word of the
# manual's worked example) as a tree, then say how to read a row, where the
# programs are and what to try next.
#   scripts/main-job.sh [SKEIN]     SKEIN: the command (build/release/skein)
set -euo pipefail
cd "$(dirname "$0")/.."
SKEIN=${1:-build/release/skein}
GUI=$(dirname "$SKEIN")/skein-gui
WORK=samples/work
mkdir -p "$WORK"
# The job uses the settings file of the work folder, so that a user's own
# settings are neither read nor changed.
export SKEIN_SETTINGS="$WORK/settings.toml"
INDEX=$WORK/brown.tokens
WORD=time

echo "== skein index $INDEX samples/brown   (the bundled sample: 50 texts of the Brown corpus)"
"$SKEIN" index -q "$INDEX" samples/brown
echo "== skein build $INDEX   (the base pairs, then the skeins; summary in $WORK/build.txt)"
"$SKEIN" build "$INDEX" 2>"$WORK/build.txt"
grep -E '^(pairs written|skein records):' "$WORK/build.txt"

echo
echo "== skein words $INDEX --limit 12   (the main words: the words in most skeins)"
"$SKEIN" words "$INDEX" --sort freq --limit 12

echo
echo "== skein show $INDEX $WORD --tree --level 2 | head -14   (the skeins of \"$WORD\";"
echo "   every row: $WORK/show-tree.tsv)"
"$SKEIN" show "$INDEX" "$WORD" --tree >"$WORK/show-tree.tsv"
"$SKEIN" show "$INDEX" "$WORD" --tree --level 2 >"$WORK/show-level2.tsv"
head -n 14 "$WORK/show-level2.tsv"

# A row of the tree with both figures, read out in three lines.
row=$(grep -m1 -P '^ +\S+\t\(\+\d+\) \d+' "$WORK/show-tree.tsv" || true)
skein=time-of-the ext=22 own=1
if [[ -n "$row" ]]; then
  skein=$(awk -F'\t' '{gsub(/^ +/, "", $1); print $1}' <<<"$row")
  ext=$(sed -E 's/.*\(\+([0-9]+)\) ([0-9]+).*/\1/' <<<"$row")
  own=$(sed -E 's/.*\(\+([0-9]+)\) ([0-9]+).*/\2/' <<<"$row")
fi
times() { if (($1 == 1)); then echo once; else echo "$1 times"; fi; }
echo
echo "How to read a row, e.g. \"$skein  (+$ext) $own\" (docs/manual.md, section 4, has every column):"
printf '  %-14s %s\n' "$skein" "the words of a skein: they occur within a span of each other, in any order" \
  "(+$ext)" "its extensions (the longer skeins indented under it) occur $(times "$ext") together" \
  "$own" "the row itself occurs $(times "$own"); a row with \"(+N)\" alone is a pattern, no skein"

echo
echo "The programs: $(realpath "$SKEIN") (the command)"
echo "              $(realpath -m "$GUI") (the window)"
echo "Next, try:"
next=(
  "$SKEIN show $INDEX $WORD same" "only the skeins of \"$WORD\" that also hold \"same\""
  "$SKEIN show $INDEX $WORD --filter" "those whose words go with \"$WORD\" by the statistics"
  "$SKEIN concord $INDEX $WORD --rows 1-3" "the lines of the texts behind the first rows"
  "$SKEIN --help" "every command (\`man skein\` once installed)"
  "cmake --install build/release --prefix ~/.local" "both programs on PATH (README, \"Installing\")"
)
for ((i = 0; i < ${#next[@]}; i += 2)); do
  printf '  %s\n      %s\n' "${next[i]}" "${next[i + 1]}"
done
