#!/usr/bin/env python3
"""Finds English left in the texts of another language.

Usage: check_english.py SRC_DIR

Looks for common English words in every record's text, title and subtitle
(placeholders and the Latin point names aside). A word that is never
Danish ("the", "with", "your" ...) fails at once; words that are also rare
Danish words ("and" = duck, "is" = ice) count only when two different ones
meet in the same sentence, as they do in English prose.
Fails with file:line: code and the words found.
"""

from __future__ import annotations

import os
import re
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import codegrammar as grammar  # noqa: E402
import textsource  # noqa: E402

# Never Danish words: one is enough.
ENGLISH = frozenset("""
the with your you yours which this that these those their there they them
will would should could shall from into about what when where while who whom
whose because though although very much than also only even
has had been being does doesn't don't can't isn't it's you're
of are was were his she he him herself himself its our we us
each both feel feels loves needs then shows makes takes brings
within without between together through
""".split())

# English words that are also (rare) Danish words or Latin: they count only
# in company. Common Danish words that are English too ("i", "for", "at",
# "to", "her", "have", "love") are left out altogether.
SHARED = frozenset("and is on or in if as a by".split())

WORD_RE = re.compile(r"[^\W\d_]+(?:'[a-z]+)?", re.UNICODE)
SENTENCE_RE = re.compile(r"(?<=[.!?:;`])\s*")


def english_in(text: str) -> list[str]:
    """The English words that mark `text` as English, empty when none."""
    text = grammar.PLACEHOLDER_RE.sub(" ", text)
    found: list[str] = []
    for sentence in SENTENCE_RE.split(text):
        words = [w.lower() for w in WORD_RE.findall(sentence)]
        strong = [w for w in words if w in ENGLISH]
        shared = {w for w in words if w in SHARED}
        found += strong
        if strong or len(shared) >= 2:
            found += sorted(shared)
    seen: list[str] = []
    for w in found:
        if w not in seen:
            seen.append(w)
    return seen


def main(argv: list[str]) -> int:
    if len(argv) != 2:
        print("usage: check_english.py SRC_DIR", file=sys.stderr)
        return 2
    try:
        records = textsource.load_all(argv[1])
    except textsource.SourceError as e:
        print(f"check_english: {e}", file=sys.stderr)
        return 1
    bad = 0
    for rec in records:
        words = english_in(" ".join([rec.mtitle + ".", rec.title + ".", rec.text]))
        if words:
            bad += 1
            print(f"{rec.path}:{rec.line}: {rec.code}: English words: {' '.join(words)}")
    print(f"{len(records)} records, {bad} with English words")
    return 1 if bad else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
