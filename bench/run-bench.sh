#!/usr/bin/env bash
# Benchmarks on the whole Brown corpus: indexing (and the tokenizer's
# filters on generated text), the pair step (two
# settings), the skein step, `words`, `show` (flat and tree), the tree
# organisation alone, NLTK's windowed bigram finder on the same words, and
# `compare` of two halves of the corpus against their two skein-list exports.
# Prints medians (hyperfine's means for the commands).
set -euo pipefail
cd "$(dirname "$0")/.."
scripts/install-deps.sh --bench
[[ -d bench/data/brown ]] || scripts/fetch-brown.sh
cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKEIN_BUILD_TESTS=OFF \
  -DSKEIN_BUILD_BENCH=ON >/dev/null
cmake --build build/bench
B=build/bench
WORK=$(mktemp -d)
trap 'rm -rf "$WORK"' EXIT
export SKEIN_SETTINGS="$WORK/settings.toml"

echo "== indexing"
"$B/bench_index" bench/data/brown 5
"$B/skein" index -q "$WORK/brown.tokens" bench/data/brown

echo "== the tokenizer with the mark-up and part-of-speech filters, 1 to 100 MB of text"
"$B/bench_filters" 1 10 100

echo "== pair and skein steps: span 5, both sides, end of text only, min. frequency 1"
"$B/bench_pairs" "$WORK/brown.tokens" 5 5 6 1
echo "== pair and skein steps: span 5, both sides, stop at sentence, min. frequency 3"
"$B/bench_pairs" "$WORK/brown.tokens" 5 5 2 3

echo "== pair step to the right only (as NLTK counts below): span 5, end of text only, min. frequency 1"
"$B/bench_pairs" "$WORK/brown.tokens" 5 5 6 1 right | grep -E "right only|pair step|co-occurrences"
echo "== pair and skein steps again: span 5, both sides, stop at sentence, min. frequency 3"
"$B/bench_pairs" "$WORK/brown.tokens" 1 5 2 3 >/dev/null

echo "== words and show (skeins of the last run above)"
TOP=$("$B/skein" words "$WORK/brown.tokens" --limit 1 | sed -n 2p | cut -f1)
hyperfine -w 1 -r 5 -N \
  "$B/skein words $WORK/brown.tokens" \
  "$B/skein show $WORK/brown.tokens $TOP" \
  "$B/skein show $WORK/brown.tokens $TOP --tree" 2>&1 | grep -E "Benchmark|Time"
echo "== the tree organisation alone (as show --tree makes it, and by walks)"
"$B/bench_tree" "$WORK/brown.tokens" "$TOP" 5
echo "== the profile of the top variant of three words or more of the most frequent main word"
"$B/bench_profile" "$WORK/brown.tokens" "$TOP" 5

echo "== NLTK BigramCollocationFinder, window 6 (span 5 to the right)"
/usr/bin/python3 bench/nltk_pairs.py bench/data/brown 6 3

echo "== compare: two halves of Brown against their two skein-list exports"
mapfile -t FILES < <(find bench/data/brown -name '*.txt' | sort)
HALF=$((${#FILES[@]} / 2))
"$B/skein" index -q "$WORK/first.tokens" "${FILES[@]:0:HALF}"
"$B/skein" index -q "$WORK/second.tokens" "${FILES[@]:HALF}"
for ix in first second; do
  "$B/skein" build "$WORK/$ix.tokens" --span 5 --stop-at sentence --min-freq 3 >/dev/null 2>&1
done
"$B/bench_compare" "$WORK/first.tokens" "$WORK/second.tokens" 5
