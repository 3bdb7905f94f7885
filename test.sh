#!/usr/bin/env bash
# Installs what is missing, checks the formatting, then builds and tests the
# configurations of CMakePresets.json, each built once, warnings as errors:
#   test        every test (optimised, with debug information)
#   asan-ubsan  every test under AddressSanitizer + UndefinedBehaviorSanitizer
#   tsan        the tests that start threads (ctest label "threads") under
#               ThreadSanitizer
# ccache is used when it is installed. `./test.sh PRESET...` runs only the
# configurations named.
set -euo pipefail
cd "$(dirname "$0")"

# With it set, the golden tests rewrite tests/golden instead of comparing.
if [[ -n "${SKEIN_UPDATE_GOLDEN+set}" ]]; then
  echo "test.sh: SKEIN_UPDATE_GOLDEN is set; unset it (scripts/update-golden.sh rewrites the" \
    "golden files)" >&2
  exit 2
fi

presets=("$@")
((${#presets[@]})) || presets=(test asan-ubsan tsan)

echo "== installing dependencies (if missing)"
scripts/install-deps.sh

echo "== checking the formatting"
scripts/check-format.sh

JOBS=$(nproc)
for preset in "${presets[@]}"; do
  echo "== building ($preset)"
  cmake --preset "$preset" >/dev/null
  cmake --build --preset "$preset" -j "$JOBS"
  echo "== running tests ($preset)"
  ctest --preset "$preset" -j "$JOBS"
done

echo "== all tests passed"
