#!/usr/bin/env bash
# Rewrites the golden files of tests/golden from the command's output on the
# bundled sample, then runs the golden tests again to compare with what was
# written, and lists the files that changed. Say why in the commit.
#
# The rewriting run fails by design (every rewritten check fails, so that
# SKEIN_UPDATE_GOLDEN=1 left in an environment never passes a test run); this
# script's status is that of the comparing run.
#   scripts/update-golden.sh
set -euo pipefail
cd "$(dirname "$0")/.."

cmake --preset test >/dev/null
cmake --build --preset test --target skein_tests
echo "== rewriting tests/golden"
SKEIN_UPDATE_GOLDEN=1 ctest --preset test -R '^(Sample/)?CliGolden' >/dev/null || true
echo "== comparing with the files written"
env -u SKEIN_UPDATE_GOLDEN ctest --preset test -R '^(Sample/)?CliGolden'
git diff --stat -- tests/golden
