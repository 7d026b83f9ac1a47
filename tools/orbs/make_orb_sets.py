#!/usr/bin/env python3
"""Writes the delivered orb sets, resources/seed/ORBIS<CC>.tsv and ORBDEF<CC>.tsv,
for every language with a token file resources/menu-<CC>.TXT.

The four sets are named by the language's tokens 1014 (strong aspects only),
1015 (medium and strong), 1016 (weak, medium and strong) and 1017 (synastry).
The synastry set equals the chart's built-in default (calc/aspects.cpp, checked
by a test against the seed database); the narrower levels scale it down.

Usage: make_orb_sets.py [REPO_DIR]
"""
import pathlib
import re
import sys

sys.path.insert(0, str(pathlib.Path(__file__).resolve().parents[1] / "refdata"))
import seedtsv  # noqa: E402

COLUMNS = ["D_0", "D_30", "D_45", "D_60", "D_90", "D_120", "D_135", "D_150", "D_180"]
MAJOR = {"D_0", "D_60", "D_90", "D_120", "D_180"}

# Whole degrees per point number 1..14 in the column order above.
SYNASTRY = [
    [10, 2, 2, 6, 8, 8, 2, 3, 10],  # Sun
    [10, 2, 2, 6, 8, 8, 2, 3, 10],  # Moon
    [8, 2, 2, 5, 7, 7, 2, 3, 8],    # Mercury
    [8, 2, 2, 5, 7, 7, 2, 3, 8],    # Venus
    [8, 2, 2, 5, 7, 7, 2, 3, 8],    # Mars
    [7, 2, 2, 4, 6, 6, 2, 2, 7],    # Jupiter
    [7, 2, 2, 4, 6, 6, 2, 2, 7],    # Saturn
    [5, 1, 1, 3, 5, 5, 1, 2, 5],    # Uranus
    [5, 1, 1, 3, 5, 5, 1, 2, 5],    # Neptune
    [5, 1, 1, 3, 5, 5, 1, 2, 5],    # Pluto
    [4, 1, 1, 2, 3, 3, 1, 1, 4],    # North Node
    [4, 1, 1, 2, 3, 3, 1, 1, 4],    # South Node
    [8, 2, 2, 5, 7, 7, 2, 3, 8],    # Ascendant
    [8, 2, 2, 5, 7, 7, 2, 3, 8],    # Midheaven
]

# token -> (share of the synastry orb, smallest orb of a major aspect)
LEVELS = {1014: (0.3, 1), 1015: (0.6, 1), 1016: (1.0, 1), 1017: None}


def scaled(row, level):
    if level is None:
        return list(row)
    share, least_major = level
    out = []
    for col, deg in zip(COLUMNS, row):
        value = int(deg * share + 0.5)
        if col in MAJOR:
            value = max(value, least_major)
        out.append(value)
    return out


def token_names(menu_file):
    names = {}
    for line in menu_file.read_text(encoding="utf-8").splitlines():
        m = re.match(r"\s*\+?(\d+)\s*=(.*)$", line)
        if m and int(m.group(1)) in LEVELS:
            text = m.group(2).strip()
            if len(text) >= 2 and text[0] == text[-1] == '"':
                text = text[1:-1]
            names[int(m.group(1))] = text
    missing = sorted(set(LEVELS) - set(names))
    if missing:
        raise SystemExit(f"{menu_file}: tokens {missing} (orb-set names) are missing")
    return names


def main():
    repo = pathlib.Path(sys.argv[1] if len(sys.argv) > 1 else pathlib.Path(__file__).parents[2])
    seed = repo / "resources" / "seed"
    for menu in sorted((repo / "resources").glob("menu-*.TXT")):
        code = menu.stem.split("-", 1)[1]
        names = token_names(menu)
        orbis, orbdef = [], []
        for token, level in LEVELS.items():
            orbis.append((names[token], True))
            for point, row in enumerate(SYNASTRY, start=1):
                orbdef.append((names[token], point, *scaled(row, level)))
        seedtsv.write_table(seed / f"ORBIS{code}.tsv", ["OrbisName", "SystemOrbis"], orbis)
        seedtsv.write_table(seed / f"ORBDEF{code}.tsv",
                            ["OrbisName", "OrbisPlanetOrCusp", *COLUMNS], orbdef)
        print(f"wrote ORBIS{code}.tsv and ORBDEF{code}.tsv")


if __name__ == "__main__":
    main()
