#!/usr/bin/env bash
# Fails when a file under src/ includes a header of a layer above its own.
#
# The core's layers, lowest first: runtime < index < skein < output. A layer
# may include its own headers and those of the layers below it. The front
# ends (cli, app) may include the whole core and their own folder, not each
# other. The build already refuses such an include in a source file (each
# library sees only the folders below it); this check also covers headers that
# no source of their own layer includes.
#   scripts/check-layers.sh [SOURCE_ROOT]
set -euo pipefail
root="${1:-$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)}"

# What each folder of src/ may include.
declare -A may=(
  [runtime]="runtime"
  [index]="runtime index"
  [skein]="runtime index skein"
  [output]="runtime index skein output"
  [cli]="runtime index skein output cli"
  [app]="runtime index skein output app"
)

status=0
for folder in "$root"/src/*/; do
  layer=$(basename "$folder")
  if [[ -z "${may[$layer]+set}" ]]; then
    echo "check-layers: src/$layer is not a known layer; add it to ${BASH_SOURCE[0]##*/}" >&2
    status=1
    continue
  fi
  allowed=" ${may[$layer]} "
  # grep answers 1 when no file includes anything, 2 when a file or folder
  # could not be read: then nothing is known about this layer.
  found=0
  includes=$(grep -rnE '^[[:space:]]*#[[:space:]]*include[[:space:]]*"[^/"]+/' "$folder" \
    --include='*.h' --include='*.hpp' --include='*.cpp') || found=$?
  if ((found > 1)); then
    echo "check-layers: could not read all of src/$layer (grep status $found)" >&2
    status=2
    continue
  fi
  while IFS=: read -r file line text; do
    [[ "$text" =~ include[[:space:]]*\"([^/\"]+)/ ]] || continue
    target=${BASH_REMATCH[1]}
    [[ -d "$root/src/$target" ]] || continue  # not a folder of src/ (e.g. a Qt header)
    if [[ "$allowed" != *" $target "* ]]; then
      echo "${file#"$root"/}:$line: src/$layer may not include $target/ (${text#*#})" >&2
      status=1
    fi
  done <<<"$includes"
done
if ((status == 0)); then echo "check-layers: no include reaches up a layer"; fi
exit $status
