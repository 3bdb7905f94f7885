#!/usr/bin/env bash
# The ctest test "install": installs a build folder into a temporary prefix
# and checks what a user gets there.
#   check-install.sh BUILD_DIR [GUI]    GUI: 1 when skein-gui is built
# - the tree of files is exactly the expected one (below);
# - the installed skein --version and skein-gui --version (offscreen) run;
# - desktop-file-validate passes the menu entry, appstreamcli validate
#   --no-net the AppStream entry, xmllint the MIME type (and the schema's
#   namespace), bash -n the completion;
# - man -l reads each page without a warning, and skein.1 has a section for
#   every command of `skein --help`.
# Exits 77 (skipped, with the reason on stderr) only when a checking tool is
# not installed; scripts/install-deps.sh installs all of them.
set -euo pipefail
BUILD=${1:?usage: check-install.sh BUILD_DIR [GUI]}
GUI=${2:-1}

missing=()
for tool in desktop-file-validate appstreamcli xmllint man groff; do
  command -v "$tool" >/dev/null || missing+=("$tool")
done
if ((${#missing[@]})); then
  echo "check-install: SKIPPED: not installed: ${missing[*]} (scripts/install-deps.sh" \
    "installs them)" >&2
  exit 77
fi

PREFIX=$(mktemp -d)
trap 'rm -rf "$PREFIX"' EXIT
fail=0
bad() {
  echo "check-install: FAIL: $*" >&2
  fail=1
}

cmake --install "$BUILD" --prefix "$PREFIX" >"$PREFIX.log" 2>&1 || {
  cat "$PREFIX.log" >&2
  rm -f "$PREFIX.log"
  echo "check-install: FAIL: cmake --install" >&2
  exit 1
}
rm -f "$PREFIX.log"

# The tree of files (the pictures of the manual counted apart).
expected=(
  bin/skein
  share/bash-completion/completions/skein
  share/doc/skein/README.md
  share/doc/skein/changelog.gz
  share/doc/skein/copyright
  share/doc/skein/formats.md
  share/doc/skein/manual.md
  share/man/man1/skein.1.gz
)
if [[ "$GUI" == 1 ]]; then
  expected+=(
    bin/skein-gui
    share/applications/org.skeinproject.skein.desktop
    share/icons/hicolor/scalable/apps/org.skeinproject.skein.svg
    share/man/man1/skein-gui.1.gz
    share/metainfo/org.skeinproject.skein.metainfo.xml
    share/mime/packages/skein.xml
  )
fi
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
got=$(cd "$PREFIX" && find . -type f ! -path './share/doc/skein/screenshots/*' | sed 's|^\./||' |
  LC_ALL=C sort)
want=$(printf '%s\n' "${expected[@]}" | LC_ALL=C sort)
if [[ "$got" != "$want" ]]; then
  bad "the installed files differ from the expected ones (< expected, > installed):"
  diff <(echo "$want") <(echo "$got") >&2 || true
fi
# Every picture the manual shows is installed beside it.
while read -r pic; do
  [[ -f "$PREFIX/share/doc/skein/$pic" ]] || bad "the manual's picture $pic is not installed"
done < <(grep -o '](screenshots/[^)]*\.png)' "$SOURCE/docs/manual.md" | sed 's/^](//; s/)$//' |
  sort -u)
for exe in bin/skein bin/skein-gui; do
  [[ "$GUI" == 1 || "$exe" == bin/skein ]] || continue
  [[ -x "$PREFIX/$exe" ]] || bad "$exe is not executable"
done

# The installed programs run and say their version.
version=$(sed -n 's/^project(skein VERSION \([0-9.]*\).*/\1/p' "$SOURCE/CMakeLists.txt")
out=$("$PREFIX/bin/skein" --version 2>&1) || bad "skein --version failed: $out"
[[ "$out" == "skein $version" ]] || bad "skein --version says \"$out\", not \"skein $version\""
if [[ "$GUI" == 1 ]]; then
  out=$(QT_QPA_PLATFORM=offscreen "$PREFIX/bin/skein-gui" --version 2>&1) ||
    bad "skein-gui --version failed: $out"
  [[ "$out" == "skein-gui $version" ]] ||
    bad "skein-gui --version says \"$out\", not \"skein-gui $version\""
fi

# The desktop files pass their validators.
if [[ "$GUI" == 1 ]]; then
  # Hints count too: the entry is to pass without a remark.
  out=$(desktop-file-validate "$PREFIX/share/applications/org.skeinproject.skein.desktop" 2>&1) &&
    [[ -z "$out" ]] || bad "desktop-file-validate: $out"
  # Errors and warnings fail; infos and pedantic remarks are shown.
  if out=$(appstreamcli validate --no-net --pedantic --explain \
    "$PREFIX/share/metainfo/org.skeinproject.skein.metainfo.xml" 2>&1); then
    grep -q '^[EW]:' <<<"$out" && bad "appstreamcli validate: $out"
    grep -q '^[IP]:' <<<"$out" && echo "check-install: appstreamcli validate remarks: $out"
  else
    bad "appstreamcli validate: $out"
  fi
  mime="$PREFIX/share/mime/packages/skein.xml"
  out=$(xmllint --noout "$mime" 2>&1) || bad "xmllint: $out"
  grep -q 'xmlns="http://www.freedesktop.org/standards/shared-mime-info"' "$mime" ||
    bad "$mime lacks the shared-mime-info namespace"
  grep -q '<glob pattern="\*.tokens"/>' "$mime" || bad "$mime does not claim *.tokens"
  grep -q '^MimeType=application/x-skein-tokens;$' \
    "$PREFIX/share/applications/org.skeinproject.skein.desktop" ||
    bad "the menu entry does not open application/x-skein-tokens"
fi
out=$(bash -n "$PREFIX/share/bash-completion/completions/skein" 2>&1) ||
  bad "the bash completion does not parse: $out"

# The manual pages read without a warning; skein.1 has every command.
pages=(skein)
[[ "$GUI" == 1 ]] && pages+=(skein-gui)
for page in "${pages[@]}"; do
  file="$PREFIX/share/man/man1/$page.1.gz"
  text=$(MANWIDTH=80 LC_ALL=C.UTF-8 man --warnings -l "$file" 2>"$PREFIX/man-err") ||
    bad "man -l $page.1.gz failed: $(cat "$PREFIX/man-err")"
  [[ -s "$PREFIX/man-err" ]] && bad "man -l $page.1.gz warns: $(cat "$PREFIX/man-err")"
  grep -q "^NAME" <<<"$text" || bad "$page.1 has no NAME section"
done
rm -f "$PREFIX/man-err"
text=$(MANWIDTH=200 LC_ALL=C.UTF-8 man -l "$PREFIX/share/man/man1/skein.1.gz" 2>/dev/null)
commands=$("$PREFIX/bin/skein" --help | awk '/^[A-Za-z ]*[Ss]ubcommands:/ {f = 1; next}
  f && NF == 0 {f = 0} f && /^  [a-z]/ {print $1}')
[[ -n "$commands" ]] || bad "skein --help lists no commands"
for c in $commands; do
  grep -q "^  *skein $c\b" <<<"$text" || bad "skein.1 has no section on \"skein $c\""
done

if ((fail)); then exit 1; fi
echo "check-install: the installed tree, the programs, the desktop files and the manual pages" \
  "are as they should be"
