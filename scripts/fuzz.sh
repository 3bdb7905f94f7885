#!/usr/bin/env bash
# Builds the libFuzzer targets of tests/fuzz with clang and runs each one for
# SECONDS (default 60) on a copy of its seed corpus. Inputs that crash, hang
# or allocate too much are saved into tests/fuzz/regressions/<target>/, where
# the replay test (tests/fuzz_replay_test.cpp) picks them up.
#   scripts/fuzz.sh [SECONDS] [TARGET...]
set -euo pipefail

SECONDS_EACH="${1:-60}"
shift || true
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
BUILD="$ROOT/build/fuzz"
WORK="$ROOT/build/fuzz-work"

if ! command -v clang++ >/dev/null 2>&1; then
  echo "fuzz: clang++ missing, installing it"
  "$ROOT/scripts/install-deps.sh" --fuzz
fi

echo "fuzz: configuring $BUILD"
CC=clang CXX=clang++ cmake -S "$ROOT" -B "$BUILD" -G Ninja \
  -DSKEIN_FUZZ=ON -DSKEIN_BUILD_TESTS=OFF -DCMAKE_BUILD_TYPE=RelWithDebInfo
echo "fuzz: building"
cmake --build "$BUILD"

if (($# > 0)); then
  TARGETS=("$@")
else
  TARGETS=()
  for src in "$ROOT"/tests/fuzz/*.cpp; do
    TARGETS+=("$(basename "$src" .cpp)")
  done
fi

failed=()
for t in "${TARGETS[@]}"; do
  seeds="$ROOT/tests/fuzz/corpus/$t"
  if [[ ! -d "$seeds" ]]; then
    echo "fuzz: no seeds for $t, writing the seed corpus"
    "$BUILD/fuzz_make_seeds" "$ROOT/tests/fuzz/corpus"
  fi
  corpus="$WORK/$t/corpus"
  crashes="$ROOT/tests/fuzz/regressions/$t"
  rm -rf "${WORK:?}/$t"
  mkdir -p "$corpus" "$crashes"
  cp "$seeds"/* "$corpus"/
  echo "fuzz: running $t for ${SECONDS_EACH}s (log: $WORK/$t/log)"
  status=0
  (cd "$WORK/$t" && "$BUILD/$t" "$corpus" -max_total_time="$SECONDS_EACH" \
    -rss_limit_mb=2048 -timeout=10 -artifact_prefix="$crashes/" -print_final_stats=1 \
    >log 2>&1) || status=$?
  rmdir --ignore-fail-on-non-empty "$crashes"
  grep -E '^(stat::number_of_executed_units|stat::new_units_added|SUMMARY)' "$WORK/$t/log" || true
  if ((status != 0)); then
    echo "fuzz: $t FAILED (status $status); input saved in $crashes, see $WORK/$t/log"
    failed+=("$t")
  else
    echo "fuzz: $t ok"
  fi
done

if ((${#failed[@]} > 0)); then
  echo "fuzz: failures in ${failed[*]}"
  exit 1
fi
echo "fuzz: all targets ok"
