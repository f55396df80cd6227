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
xgettext --from-code=UTF-8 --language=JavaScript -k -ktr --no-location --sort-output \
  -o "$tmp/js.pot" "${js[@]}"
# The HTML's texts: one line each, data-text="..." naming the Japanese text of the element.
{
  echo 'msgid ""'; echo 'msgstr ""'; echo '"Content-Type: text/plain; charset=UTF-8\n"'; echo
  for html in src/platform/web/*.html src/server/page/*.html; do
    [ -f "$html" ] || continue
    { grep -o 'data-text="[^"]*"' "$html" || true; } | sed 's/^data-text="\(.*\)"$/\1/' | sort -u |
      while IFS= read -r text; do printf 'msgid "%s"\nmsgstr ""\n\n' "$text"; done
  done
} > "$tmp/html.pot"
msgcat --use-first --sort-output --no-location -o "$out" "$tmp/cpp.pot" $( [ -s "$tmp/js.pot" ] && echo "$tmp/js.pot") "$tmp/html.pot"
