#!/usr/bin/env bash
# Renders the manual page as the plain text help of the Windows download:
# text_help.sh PAGE OUTPUT. The text is in the ANSI code page 1252 with CR LF, as
# Windows' own text files are.
set -euo pipefail
page="$1"
output="$2"
# No hyphenation and no adjusting: the text is read in an editor, not on a terminal.
LC_ALL=C.UTF-8 groff -k -man -Tutf8 -P-cbou -rHY=0 -dAD=l -rLL=78n "$page" |
  iconv -f UTF-8 -t CP1252//TRANSLIT |
  sed 's/$/\r/' >"$output.part"
mv "$output.part" "$output"
