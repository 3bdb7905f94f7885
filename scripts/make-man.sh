#!/usr/bin/env bash
# Writes the manual page skein.1 (roff) on standard output from the
# command's own help texts, so that the page and --help never disagree:
# `skein --help` makes the description, `skein COMMAND --help` one section
# per command and subcommand, in the order the help lists them.
#   scripts/make-man.sh SKEIN > skein.1
set -euo pipefail
SKEIN=${1:?usage: make-man.sh SKEIN}
export LC_ALL=C.UTF-8 COLUMNS=200
version=$("$SKEIN" --version | awk '{print $2}')
# The page's date: the source's last commit when there is one, so that a
# rebuild writes the same page.
date=$(git -C "$(dirname "$0")/.." log -1 --format=%cs 2>/dev/null || date -u +%F)

# The commands listed under "Subcommands:" of a help text on stdin.
commands_of() {
  awk '/^[A-Za-z ]*[Ss]ubcommands:/ {f = 1; next} f && NF == 0 {f = 0}
       f && /^  [a-z]/ {print $1}'
}

# A help text on stdin as roff: the usage line in bold, each option,
# positional or subcommand a tagged paragraph, other lines as text. $1: the
# number of leading lines to leave out (the description, shown elsewhere).
help_to_roff() {
  awk -v skip="$1" '
    function esc(s) {
      gsub(/\\/, "\\e", s); gsub(/-/, "\\-", s)
      if (s ~ /^[.\047]/) s = "\\&" s
      return s
    }
    NR <= skip { next }
    /^Usage: / { sub(/^Usage: /, ""); print ".PP\nUsage: \\fB" esc($0) "\\fR"; next }
    NF == 0 { para = 1; next }
    /^[A-Z][A-Za-z ]*:$/ { print ".PP\n\\fI" esc($0) "\\fR"; para = 0; next }
    /^  [^ ]/ {
      line = substr($0, 3)
      if (match(line, /   +/)) {
        tag = substr(line, 1, RSTART - 1); desc = substr(line, RSTART + RLENGTH)
      } else { tag = line; desc = "" }
      print ".TP\n\\fB" esc(tag) "\\fR"
      if (desc != "") print esc(desc)
      para = 0; next
    }
    /^    / { sub(/^ +/, ""); print esc($0); next }
    { if (para) print ".PP"; para = 0; print esc($0) }
  '
}

top=$("$SKEIN" --help)
summary=$(head -n1 <<<"$top" | sed 's/^skein: //')
cat <<EOF_HEAD
.\\" The manual page of the skein command, written by scripts/make-man.sh
.\\" from the command's --help texts.
.TH SKEIN 1 "$date" "skein $version" "User Commands"
.SH NAME
skein \\- $(sed 's/-/\\-/g' <<<"$summary")
.SH SYNOPSIS
.B skein
.I COMMAND
.RI [ ARGUMENTS... ]
.RI [ OPTIONS ]
.br
.B skein
.BR \\-\\-version " | " \\-\\-help
.SH DESCRIPTION
From a corpus index,
.B skein
finds skeins: sets of two or more words that occur within a span of running
words of each other, whatever their order and whatever stands between them.
It builds word pairs with their positions, cuts them into skein records, lists
the words that head many skeins, shows every variant of the skeins around
chosen words (flat or as a tree of patterns), filters variants by six
association statistics, hands variants to a concordance, and exports what the
trees show.
.PP
A first run on a corpus: make its index with
.BR "skein index" ,
build its base pairs and skeins with
.BR "skein build" ,
then read its main words with
.B skein words
and the skeins of a word with
.BR "skein show" .
When a step is missing, the message names the one command that makes
everything needed.
EOF_HEAD
help_to_roff 1 <<<"$top"

echo ".SH COMMANDS"
echo "Each section is the text of \\fBskein\\fR \\fICOMMAND\\fR \\fB\\-\\-help\\fR."
# The line under every help text, said once in the description.
footer=$(tail -n1 <<<"$top")
emit() {
  local help
  help=$("$SKEIN" "$@" --help | grep -vxF -- "$footer")
  echo ".SS \"skein $*\""
  help_to_roff 0 <<<"$help"
  local sub
  for sub in $(commands_of <<<"$help"); do emit "$@" "$sub"; done
}
for c in $(commands_of <<<"$top"); do emit "$c"; done

cat <<'EOF_TAIL'
.SH EXIT STATUS
0 when done, 1 on an error, 2 on a usage error and 130 when stopped (Ctrl-C).
Data goes to standard output, summaries and progress to standard error.
.SH ENVIRONMENT
.TP
.B SKEIN_SETTINGS
The settings file to use (as \fB\-\-settings\fR).
.TP
.B XDG_CONFIG_HOME
The settings live in \fI$XDG_CONFIG_HOME/skein/settings.toml\fR
(\fI~/.config/skein/settings.toml\fR when it is not set).
.SH FILES
.TP
.I share/doc/skein/manual.md
The user manual, under the installation prefix: the ideas, a worked example,
every command, column, figure and statistic.
.TP
.I share/doc/skein/formats.md
Every file format and value.
.SH SEE ALSO
.BR skein\-gui (1)
EOF_TAIL
