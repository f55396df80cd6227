#!/usr/bin/env bash
# Writes every text the player reads into a .pot file: po/extract.sh SOURCE_DIR OUT.pot
# C++: platform::tr("..."), platform::marked("...") and init()'s title; the page's scripts:
# TORUMERIKA.tr("..."); the page's HTML: the contents of elements marked data-text.
set -euo pipefail
root=$1
out=$2
cd "$root"
mapfile -t cpp < <(find src \( -name '*.cpp' -o -name '*.h' \) | LC_ALL=C sort)
mapfile -t js < <(find src/platform/web src/server/page -name '*.js' | LC_ALL=C sort)
tmp=$(mktemp -d)
trap 'rm -rf "$tmp"' EXIT
xgettext --from-code=UTF-8 --language=C++ -k -ktr -kmarked -kinit:3 --no-location --sort-output \
  --package-name=torumerika -o "$tmp/cpp.pot" "${cpp[@]}"
xgettext --from-code=UTF-8 --language=JavaScript -k -ktr -kmarked --no-location --sort-output \
  -o "$tmp/js.pot" "${js[@]}"
# The HTML's texts: data-text, data-label and data-title name the Japanese text of the element;
# the manifest's name and description are the page's too (torumerika.en.webmanifest holds their
# English).
{
  for html in src/platform/web/*.html src/server/page/*.html; do
    { grep -oE 'data-(text|label|title)="[^"]*"' "$html" || true; } |
      sed -E 's/^data-(text|label|title)="(.*)"$/\2/'
  done
  for field in name description; do
    sed -nE 's/^  "'$field'": "(.*)",$/\1/p' src/platform/web/torumerika.webmanifest
  done
} | LC_ALL=C sort -u > "$tmp/html.texts"
{
  echo 'msgid ""'; echo 'msgstr ""'; echo '"Content-Type: text/plain; charset=UTF-8\n"'; echo
  while IFS= read -r text; do printf 'msgid "%s"\nmsgstr ""\n\n' "$text"; done < "$tmp/html.texts"
} > "$tmp/html.pot"
msgcat --use-first --sort-output --no-location -o "$out" "$tmp/cpp.pot" $( [ -s "$tmp/js.pot" ] && echo "$tmp/js.pot") "$tmp/html.pot"
