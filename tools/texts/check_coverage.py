#!/usr/bin/env python3
"""Reports which expected interpretation codes have no record.

Usage: check_coverage.py SRC_DIR [--list]

Prints, per family, how many expected codes have a record; --list also prints
every missing code. Fails when a family named in COMPLETE_FAMILIES lacks a
record, or when a text uses "%PS" or "%DR" whose inserts are not all present
(the program would otherwise show the raw placeholder).
"""

from __future__ import annotations

import os
import sys

HERE = os.path.dirname(os.path.abspath(__file__))
sys.path.insert(0, HERE)

import codegrammar as grammar  # noqa: E402
import textsource  # noqa: E402

# Families whose every code has a record; a gap in one of these fails the check.
COMPLETE_FAMILIES: list[str] = [
    "intro",
    "sign",
    "insert",
    "house",
    "seventh",
    "nopartner",
    "natal",
    "contact",
    "graph",
    "balance",
    "mutual",
    "oneliner",
    "partnerhouse",
    "balancepair",
    "signpair",
    "sex",
    "leadpoint",
    "sexmore",
]


def insert_gaps(codes: set[str], records: list[textsource.Record]) -> list[str]:
    problems = []
    for rec in records:
        point = rec.code[:2]
        if "%PS" in rec.text:
            missing = [point + s + "/K" for s in grammar.SIGNS if point + s + "/K" not in codes]
            if missing:
                problems.append(f"{rec.path}:{rec.line}: {rec.code} uses %PS but lacks "
                                + " ".join(missing))
        if "%DR" in rec.text:
            missing = ["DR" + s + "/K" for s in grammar.SIGNS if "DR" + s + "/K" not in codes]
            if missing:
                problems.append(f"{rec.path}:{rec.line}: {rec.code} uses %DR but lacks "
                                + " ".join(missing))
    return problems


def main(argv: list[str]) -> int:
    args = [a for a in argv[1:] if not a.startswith("--")]
    if len(args) != 1:
        print("usage: check_coverage.py SRC_DIR [--list]", file=sys.stderr)
        return 2
    try:
        records = textsource.load_all(args[0])
    except textsource.SourceError as e:
        print(f"check_coverage: {e}", file=sys.stderr)
        return 1
    codes = {r.code for r in records}
    failed = False
    expected_all: set[str] = set()
    print(f"{'family':<20}{'present':>8}{'expected':>10}  status")
    for fam in grammar.expected_families():
        expected_all.update(fam.codes)
        missing = [c for c in fam.codes if c not in codes]
        present = len(fam.codes) - len(missing)
        if not missing:
            status = "complete"
        elif fam.name in COMPLETE_FAMILIES:
            status = "MISSING (listed as complete)"
            failed = True
        else:
            status = "optional, in progress" if fam.optional else "in progress"
        print(f"{fam.name:<20}{present:>8}{len(fam.codes):>10}  {status}")
        if missing and ("--list" in argv or fam.name in COMPLETE_FAMILIES):
            for c in missing:
                print(f"    missing {c}")
    unknown = [f for f in COMPLETE_FAMILIES
               if f not in {fam.name for fam in grammar.expected_families()}]
    if unknown:
        print(f"check_coverage: unknown families in COMPLETE_FAMILIES: {unknown}",
              file=sys.stderr)
        failed = True
    extra = sorted(codes - expected_all)
    if extra:
        print(f"records outside the expected list: {len(extra)}")
        if "--list" in argv:
            for c in extra:
                print(f"    extra {c}")
    for problem in insert_gaps(codes, records):
        print(f"check_coverage: {problem}", file=sys.stderr)
        failed = True
    return 1 if failed else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
