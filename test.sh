#!/usr/bin/env bash
# Installs what is missing, builds, and runs every test twice: once in a
# normal build and once under AddressSanitizer + UndefinedBehaviorSanitizer.
# Warnings are errors here.
set -euo pipefail
cd "$(dirname "$0")"

echo "== installing dependencies (if missing)"
scripts/install-deps.sh

JOBS=$(nproc)

echo "== building (normal)"
cmake -S . -B build/test -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo -DSKEIN_WERROR=ON >/dev/null
cmake --build build/test -j "$JOBS"
echo "== running tests (normal)"
ctest --test-dir build/test --output-on-failure -j "$JOBS"

echo "== building (AddressSanitizer + UndefinedBehaviorSanitizer)"
cmake -S . -B build/asan -G Ninja -DCMAKE_BUILD_TYPE=Debug -DSKEIN_WERROR=ON -DSKEIN_SANITIZE=ON >/dev/null
cmake --build build/asan -j "$JOBS"
echo "== running tests (sanitizers)"
ASAN_OPTIONS=detect_leaks=1:abort_on_error=1 UBSAN_OPTIONS=print_stacktrace=1:halt_on_error=1 \
  ctest --test-dir build/asan --output-on-failure -j "$JOBS"

echo "== all tests passed"
