#!/usr/bin/env python3
"""Finds interpretation texts that repeat one another and counts records per family.

Usage: check_quality.py SRC_DIR [--top N] [--threshold J] [--figures]

Texts are compared by word 5-gram shingles (punctuation ignored,
placeholders kept as words). A pair is a near-duplicate when its shingle overlap (Jaccard) is at
least the threshold (default 0.5) or its difflib ratio is at least 0.85; the
run fails when there is any identical or near-duplicate pair. --top N prints
the N most similar pairs even below the threshold, for review.

The editorial checks of editorial.py run as well (harmony claims in pair and
band texts, sentences repeated across a family, pronouns without an
antecedent, the Danish glossary); each finding fails the run. --figures
prints the counts quoted in the editor's notes.
"""

from __future__ import annotations

import difflib
import os
import re
import sys
from collections import Counter, defaultdict

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import codegrammar as grammar  # noqa: E402
import editorial  # noqa: E402
import textsource  # noqa: E402

SHINGLE = 5
RATIO_LIMIT = 0.85


def words(text: str) -> list[str]:
    # Placeholders stay as words: "%X helps %Z" and "%Z helps %X" differ.
    text = grammar.PLACEHOLDER_RE.sub(lambda m: " ph" + m.group(1).lower() + " ", text)
    text = text.replace(textsource.PARAGRAPH_MARK, " ").lower()
    return re.findall(r"[^\W_]+(?:'[^\W_]+)*", text)


def shingles(ws: list[str]) -> set[tuple[str, ...]]:
    if len(ws) < SHINGLE:
        return {tuple(ws)} if ws else set()
    return {tuple(ws[i:i + SHINGLE]) for i in range(len(ws) - SHINGLE + 1)}


def similar_pairs(records: list[textsource.Record], floor: float):
    """Yields (jaccard, ratio, a, b) for pairs sharing shingles with Jaccard >= floor."""
    sets = [shingles(words(r.text)) for r in records]
    index: dict[tuple[str, ...], list[int]] = defaultdict(list)
    for i, s in enumerate(sets):
        for sh in s:
            index[sh].append(i)
    shared: Counter[tuple[int, int]] = Counter()
    for ids in index.values():
        if len(ids) > 200:  # a stock phrase everywhere says nothing about one pair
            continue
        for x in range(len(ids)):
            for y in range(x + 1, len(ids)):
                shared[(ids[x], ids[y])] += 1
    for (i, j), n in shared.items():
        union = len(sets[i]) + len(sets[j]) - n
        jac = n / union if union else 1.0
        if jac >= floor:
            ratio = difflib.SequenceMatcher(None, words(records[i].text),
                                            words(records[j].text), autojunk=False).ratio()
            yield jac, ratio, records[i], records[j]


def main(argv: list[str]) -> int:
    args = argv[1:]
    top = 0
    threshold = 0.5
    if "--top" in args:
        k = args.index("--top")
        top = int(args[k + 1])
        del args[k:k + 2]
    if "--threshold" in args:
        k = args.index("--threshold")
        threshold = float(args[k + 1])
        del args[k:k + 2]
    show_figures = "--figures" in args
    if show_figures:
        args.remove("--figures")
    if len(args) != 1:
        print("usage: check_quality.py SRC_DIR [--top N] [--threshold J] [--figures]",
              file=sys.stderr)
        return 2
    try:
        records = textsource.load_all(args[0])
    except textsource.SourceError as e:
        print(f"check_quality: {e}", file=sys.stderr)
        return 1

    counts = Counter(grammar.classify(r.code) for r in records)
    print("records per family:")
    for fam, n in sorted(counts.items()):
        print(f"  {fam:<20}{n:>6}")
    print(f"  {'total':<20}{len(records):>6}")

    failed = False
    by_text: dict[str, list[str]] = defaultdict(list)
    for r in records:
        by_text[" ".join(words(r.text))].append(r.code)
    for codes in by_text.values():
        if len(codes) > 1:
            print(f"identical texts: {' '.join(codes)}")
            failed = True

    # Template-stamped texts that differ in a word every few words share few
    # shingles but keep a high ratio, so pairs with little overlap are measured too.
    for r in records:
        sentences = [x.strip().lower() for x in re.split(r"(?<=[.!?])\s+|`", r.text) if x.strip()]
        repeated = {x for x in sentences if sentences.count(x) > 1}
        if repeated:
            print(f"repeated sentence in {r.code} ({r.path}:{r.line}): {sorted(repeated)[0]}")
            failed = True

    floor = 0.1
    pairs = sorted(similar_pairs(records, floor), key=lambda p: -max(p[0], p[1]))
    near = [p for p in pairs if (p[0] >= threshold or p[1] >= RATIO_LIMIT)
            and words(p[2].text) != words(p[3].text)]
    for jac, ratio, a, b in near:
        print(f"near-duplicate: {a.code} ({a.path}:{a.line}) ~ {b.code} ({b.path}:{b.line}) "
              f"shingles {jac:.2f} ratio {ratio:.2f}")
        failed = True
    language = editorial.language_of(args[0])
    for code, path, line, message in editorial.check_all(records, language):
        print(f"{path}:{line}: {code}: {message}")
        failed = True
    if show_figures:
        print("figures:")
        for name, (n, of) in editorial.figures(records, language).items():
            print(f"  {name}: {n} of {of}")
    if top:
        print(f"most similar pairs (shingle overlap >= {floor}):")
        for jac, ratio, a, b in pairs[:top]:
            print(f"  {a.code:<14}{b.code:<14} shingles {jac:.2f} ratio {ratio:.2f}")
    print("check_quality: " + ("FAILED" if failed else
                               "no identical or near-duplicate texts, no editorial faults"))
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
