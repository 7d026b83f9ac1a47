#!/usr/bin/env python3
"""Shows interpretation texts as the program personalises them, for review.

Usage: preview_text.py SRC_DIR CODE... [--x NAME:SEX] [--z NAME:SEX] [--random N]
                       [--language UK|DK]

SEX is M or F. Placeholders are replaced with the pronouns and the possessive
of the language (by default the name of SRC_DIR; English "'s", Danish "s" or
an apostrophe after a final s, x or z), a pronoun is capitalised at the start of a text or within
two characters after a full stop, and paragraph marks become line breaks.
"%PS" and "%DR" are shown with the Aries insert of the point, if any.
"""

from __future__ import annotations

import os
import random
import sys

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import textsource  # noqa: E402

PRONOUNS = {  # language -> placeholder digit -> (male, female)
    "UK": {"1": ("he", "she"), "2": ("him", "her"), "3": ("his", "her"),
           "4": ("himself", "herself")},
    "DK": {"1": ("han", "hun"), "2": ("ham", "hende"), "3": ("hans", "hendes"),
           "4": ("sig selv", "sig selv")},
}


def possessive(name: str, language: str) -> str:
    if language == "DK":
        return name + ("'" if name[-1:].lower() in ("s", "x", "z") else "s")
    return name + "'s"


def replace_all(text: str, key: str, plain: str, start: str) -> str:
    out = []
    i = 0
    while True:
        j = text.find(key, i)
        if j < 0:
            out.append(text[i:])
            return "".join(out)
        out.append(text[i:j])
        before = "".join(out)[-2:]
        out.append(start if j == 0 or "." in before else plain)
        i = j + len(key)


def personalise(text: str, x: tuple[str, str], z: tuple[str, str], language: str = "UK") -> str:
    pronouns = PRONOUNS.get(language, PRONOUNS["UK"])
    for who, (name, sex) in (("Z", z), ("X", x)):
        text = text.replace(f"%{who}5", possessive(name, language))
        if who == "X":
            text = text.replace("%X6", name + " Example")
        for digit in "4321":
            word = pronouns[digit][0 if sex == "M" else 1]
            text = replace_all(text, f"%{who}{digit}", word, word.capitalize())
        text = text.replace(f"%{who}", name)
    return text.replace("\n", "").replace("`", "\n")


def main(argv: list[str]) -> int:
    args = argv[1:]
    x, z = ("Tom", "M"), ("Anna", "F")
    count = 0
    language = ""
    for flag in ("--x", "--z", "--random", "--language"):
        if flag in args:
            k = args.index(flag)
            value = args[k + 1]
            del args[k:k + 2]
            if flag == "--random":
                count = int(value)
            elif flag == "--language":
                language = value.upper()
            else:
                name, _, sex = value.partition(":")
                if flag == "--x":
                    x = (name, sex or "M")
                else:
                    z = (name, sex or "F")
    if not args:
        print(__doc__, file=sys.stderr)
        return 2
    try:
        records = {r.code: r for r in textsource.load_all(args[0])}
    except textsource.SourceError as e:
        print(f"preview_text: {e}", file=sys.stderr)
        return 1
    language = language or os.path.basename(os.path.normpath(args[0])).upper()
    if language == "DK":
        x, z = (("Hans", x[1]) if x[0] == "Tom" else x), (("Mette", z[1]) if z[0] == "Anna" else z)
    codes = args[1:]
    if count:
        codes += random.sample(sorted(records), min(count, len(records)))
    for code in codes:
        rec = records.get(code)
        if rec is None:
            print(f"{code}: no record\n")
            continue
        text = rec.text
        insert = records.get(code[:2] + "AR/K")
        if insert is not None:
            text = text.replace(" %PS", "`" + insert.text + "`")
        dr = records.get("DRAR/K")
        if dr is not None:
            text = text.replace(" %DR", "`" + dr.text)
        print(f"== {code}\n{personalise(rec.mtitle, x, z, language)}\n[{rec.title}]\n"
              f"{personalise(text, x, z, language)}\n")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
