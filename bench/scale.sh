#!/usr/bin/env bash
# The steps on a large corpus: N million words made of the Brown texts
# (scripts/fetch-brown.sh) copied N times under new names, then
#   index, pairs, skeins, words, show of the top main word (flat and tree),
#   and the list of all skeins,
# each timed with its peak anonymous and total memory, then the sizes of the
# files. Settings are the tool's defaults unless SKEIN_SETTINGS names a file.
#
#   bench/scale.sh N [WORKDIR]
#
# WORKDIR (default bench/data/scale) keeps the corpus (hard links to the
# Brown texts) and the index; the index is removed at the end unless KEEP=1.
# BIN=DIR takes `skein` and `peak_rss` from DIR instead of building them.
set -euo pipefail
cd "$(dirname "$0")/.."
N=${1:?usage: bench/scale.sh N [WORKDIR]}
[[ $N =~ ^[0-9]+$ && $N -ge 1 ]] || { echo "scale.sh: N is a number of millions of words" >&2; exit 2; }
ROOT=${2:-bench/data/scale}
[[ -d bench/data/brown ]] || scripts/fetch-brown.sh
if [[ -n ${BIN:-} ]]; then
  B=$(cd "$BIN" && pwd)
else
  cmake -S . -B build/bench -G Ninja -DCMAKE_BUILD_TYPE=Release -DSKEIN_BUILD_TESTS=OFF \
    -DSKEIN_BUILD_BENCH=ON >/dev/null
  cmake --build build/bench >/dev/null
  B=$PWD/build/bench
fi

TEXTS=$ROOT/texts$N
if [[ ! -d $TEXTS ]]; then
  mkdir -p "$TEXTS.part"
  for ((k = 1; k <= N; k++)); do
    d=$(printf "%s/copy%03d" "$TEXTS.part" "$k")
    mkdir -p "$d"
    for f in bench/data/brown/*.txt; do
      ln -f "$f" "$d/$(printf "k%03d_" "$k")$(basename "$f")"
    done
  done
  mv "$TEXTS.part" "$TEXTS"
fi
WORK=$ROOT/index$N
rm -rf "$WORK"
mkdir -p "$WORK"
[[ ${KEEP:-0} == 1 ]] || trap 'rm -rf "$WORK"' EXIT
if [[ -z ${SKEIN_SETTINGS:-} ]]; then
  export SKEIN_SETTINGS=$WORK/settings.toml
fi
IX=$WORK/c.tokens
LOG=$WORK/runs.txt

# run NAME CMD...: the command's wall time and memory, one row.
run() {
  local name=$1
  shift
  : >"$LOG"
  "$B/peak_rss" "$LOG" "$@" >"$WORK/out.txt" 2>"$WORK/err.txt" || {
    echo "scale.sh: $name failed:" >&2
    cat "$WORK/err.txt" >&2
    exit 1
  }
  read -r wall anon total _ <"$LOG"
  printf "%-14s %9.2f s %10s MiB %10s MiB\n" "$name" "$wall" "$((anon / 1024))" "$((total / 1024))"
}

echo "== $N million words ($(nproc) cores); settings: $SKEIN_SETTINGS"
printf "%-14s %11s %14s %14s\n" step wall "peak anon" "peak total"
run index "$B/skein" index -q "$IX" "$TEXTS"
run pairs "$B/skein" pairs "$IX"
run skeins "$B/skein" skeins "$IX"
run words "$B/skein" words "$IX"
TOP=$(sed -n 2p "$WORK/out.txt" | cut -f1)
run "show $TOP" "$B/skein" show "$IX" "$TOP"
run "show --tree" "$B/skein" show "$IX" "$TOP" --tree
run list "$B/skein" list "$IX" -o "$WORK/list.txt"
echo "== files"
ls -l "$WORK"/c.* "$WORK/list.txt" | awk '{printf "%-16s %16s bytes\n", $NF, $5}' | sed "s|$WORK/||"
du -sh --apparent-size "$WORK" | awk '{print "index and list: " $1}'
