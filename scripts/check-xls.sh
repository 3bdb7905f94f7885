#!/usr/bin/env bash
# Checks the workbook writers against an outside spreadsheet program: builds
# tests/tools/make_sample_workbook, lets it write sample.xls and sample.xlsx
# with the CSV the first worksheet of each should give, converts both
# workbooks to CSV with LibreOffice (headless) and compares. Installs libreoffice-calc when
# soffice is missing. Not part of ./test.sh (LibreOffice is heavy).
#
#   scripts/check-xls.sh [BUILD_DIR]     (default build/test)
set -euo pipefail
cd "$(dirname "$0")/.."
BUILD=${1:-build/test}

if ! command -v soffice >/dev/null 2>&1; then
  SUDO=""
  if [[ $(id -u) -ne 0 ]]; then SUDO="sudo"; fi
  echo "check-xls: installing libreoffice-calc"
  export DEBIAN_FRONTEND=noninteractive
  $SUDO apt-get update -qq
  $SUDO apt-get install -y -qq --no-install-recommends libreoffice-calc >/dev/null
fi

if [[ ! -f "$BUILD/build.ninja" && ! -f "$BUILD/Makefile" ]]; then
  cmake -S . -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
fi
cmake --build "$BUILD" --target make_sample_workbook >/dev/null

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
"$BUILD/make_sample_workbook" "$work"

status=0
for kind in xls xlsx; do
  mkdir -p "$work/$kind"
  # Comma-separated, quotes for texts that need them, UTF-8, from row 1; a
  # profile of its own so that a running LibreOffice is not disturbed.
  soffice -env:UserInstallation="file://$work/profile" --headless --norestore \
    --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1' \
    --outdir "$work/$kind" "$work/sample.$kind" >"$work/$kind.log" 2>&1 || true
  if [[ ! -f "$work/$kind/sample.csv" ]]; then
    echo "check-xls: LibreOffice did not convert sample.$kind:"
    cat "$work/$kind.log"
    status=1
  elif diff -u "$work/expected-$kind.csv" "$work/$kind/sample.csv"; then
    echo "check-xls: sample.$kind read by LibreOffice $(soffice --version | awk '{print $2}') matches"
  else
    echo "check-xls: sample.$kind differs from the expected CSV (above)"
    status=1
  fi
done
exit $status
