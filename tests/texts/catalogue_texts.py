#!/usr/bin/env python3
"""Every text the player reads has its English form in po/en.po.

  catalogue_texts.py SOURCE_DIR BUILT_MO

1. The texts the game and the page mark (po/extract.sh) are all in en.po, each with an English
   form (msgcmp), and no English form holds Japanese.
2. No Japanese text is shown unmarked: every string literal with Japanese in it, in the game's
   code, the page's scripts and the board page, is one of the marked texts; in the HTML every
   line with Japanese marks it (data-text, data-label, data-title) or is a paragraph of its own
   language beside an English one (lang="ja"). The few literals that are no text for the eye
   (a font's family, a file's name) are named below.
3. The page's English manifest, and the board page's own table, say what en.po says.
4. The built catalogue is en.po as it stands (msgunfmt of the .mo against msgcat of the .po).
"""
import json
import re
import subprocess
import sys
import tempfile
from pathlib import Path

root = Path(sys.argv[1])
built_mo = Path(sys.argv[2])
failures = []

JAPANESE = re.compile("[\u3001-\u30ff\u4e00-\u9fff\uff00-\uffef]")
# Literals with Japanese that the player never reads as text.
NOT_TEXTS = {
    "しねきゃぷしょん",                        # the font family the game asks for
    "../Item/MORVELTIN/MORVELTIN02(修正).ogg",  # a music file's name
    "; トルメリカ remembers these between runs.\\n",  # settings.ini's first line, in English
}


def entries(po_text):
    """msgid -> msgstr of a PO file written by msgcat --no-wrap (one line each)."""
    found = {}
    for m in re.finditer(r'^msgid "(.*)"\nmsgstr "(.*)"$', po_text, re.M):
        if m.group(1):
            found[m.group(1)] = m.group(2)
    return found


def run(*command):
    return subprocess.run(command, check=True, capture_output=True, text=True).stdout


with tempfile.TemporaryDirectory() as tmp:
    pot = Path(tmp) / "texts.pot"
    run(str(root / "po/extract.sh"), str(root), str(pot))
    cmp = subprocess.run(["msgcmp", str(root / "po/en.po"), str(pot)], capture_output=True, text=True)
    if cmp.returncode != 0:
        failures.append("texts without an English form in po/en.po:\n" + cmp.stderr)
    marked = entries(run("msgcat", "--no-wrap", "--no-location", str(pot)))
    english = entries(run("msgcat", "--no-wrap", "--no-location", str(root / "po/en.po")))
    built = entries(run("msgunfmt", "--no-wrap", str(built_mo)))

for japanese, text in english.items():
    if JAPANESE.search(text):
        failures.append(f"the English of {japanese!r} holds Japanese: {text!r}")
if built != {k: v for k, v in english.items() if v}:
    failures.append(f"{built_mo} is not po/en.po as it stands (build the catalogues again)")

literal = re.compile(r'"((?:[^"\\\n]|\\.)*)"')
sources = [p for p in (root / "src").rglob("*") if p.suffix in (".cpp", ".h", ".js")]
for path in sorted(sources):
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        code = line.split("//")[0] if not line.lstrip().startswith("//") else ""
        for m in literal.finditer(code):
            text = m.group(1)
            if JAPANESE.search(text) and text not in marked and text not in NOT_TEXTS:
                failures.append(f"{path.relative_to(root)}:{number}: unmarked text {text!r}")
for path in sorted((root / "src").rglob("*.html")):
    for number, line in enumerate(path.read_text(encoding="utf-8").splitlines(), 1):
        if JAPANESE.search(re.sub(r'data-(text|label|title)="[^"]*"', "", line)) and not re.search(
                r'data-(text|label|title)="|lang="ja"', line):
            failures.append(f"{path.relative_to(root)}:{number}: unmarked text: {line.strip()}")

web = root / "src/platform/web"
ja = json.loads((web / "torumerika.webmanifest").read_text(encoding="utf-8"))
en = json.loads((web / "torumerika.en.webmanifest").read_text(encoding="utf-8"))
for field in ("name", "short_name", "description"):
    want = english.get(ja[field], "")
    if en.get(field) != want:
        failures.append(f"torumerika.en.webmanifest's {field} is {en.get(field)!r}, en.po says {want!r}")
if en.get("lang") != "en" or {k: v for k, v in en.items() if k not in ("name", "short_name", "description", "lang")} != \
        {k: v for k, v in ja.items() if k not in ("name", "short_name", "description", "lang")}:
    failures.append("torumerika.en.webmanifest differs from torumerika.webmanifest in more than its texts")

board = (root / "src/server/page/board.js").read_text(encoding="utf-8")
table = re.search(r"const englishTexts = \{(.*?)\};", board, re.S)
pairs = dict(re.findall(r'"([^"]*)": "([^"]*)"', table.group(1))) if table else {}
if not pairs:
    failures.append("board.js has no englishTexts table")
for japanese, text in pairs.items():
    if english.get(japanese) != text:
        failures.append(f"board.js says {japanese!r} is {text!r}, en.po says {english.get(japanese)!r}")

for failure in failures:
    print("FAIL:", failure)
if not failures:
    print(f"{len(marked)} texts, each with its English form")
sys.exit(1 if failures else 0)
