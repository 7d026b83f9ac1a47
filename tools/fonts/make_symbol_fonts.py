#!/usr/bin/python3
"""Builds the symbol fonts ZYNS.TTF (regular) and ZYNSS.TTF (bold), face name
"ZYN Sans Serif", from DejaVu Sans (text and most astrological glyphs) and
Noto Sans Symbols (the minor-aspect glyphs DejaVu lacks), both from Debian.

The fonts serve as text fonts (Latin, Greek, Cyrillic kept at their usual code
points) and as symbol fonts: the chart glyphs sit at U+F000 + the symbol code
(the usual mapping of a symbol character set), where the codes 0x20..0x7E
that are not chart glyphs repeat the plain ASCII characters. The astrological
characters are also reachable at their standard Unicode code points.

Usage: make_symbol_fonts.py OUT_DIR [--dejavu DIR] [--noto DIR]
"""
import argparse
import os
import sys

from fontTools.pens.transformPen import TransformPen
from fontTools.pens.ttGlyphPen import TTGlyphPen
from fontTools.subset import Options, Subsetter
from fontTools.ttLib import TTFont

SYMBOL_BASE = 0xF000

# Symbol code -> standard Unicode character of the glyph.
POINTS = {
    0xB8: 0x2609,  # Sun
    0x9B: 0x263D,  # Moon
    0xBE: 0x263F,  # Mercury
    0xB1: 0x2640,  # Venus
    0xA1: 0x2642,  # Mars
    0xA5: 0x2643,  # Jupiter
    0x97: 0x2644,  # Saturn
    0x86: 0x2645,  # Uranus
    0x87: 0x2646,  # Neptune
    0x88: 0x2647,  # Pluto
    0xA8: 0x260A,  # North Node
    0x82: 0x260B,  # South Node
}
SIGNS = {
    0xF7: 0x2648, 0x9A: 0x2649, 0xD0: 0x264A, 0x98: 0x264B, 0xAC: 0x264C, 0xAA: 0x264D,
    0xAB: 0x264E, 0x85: 0x264F, 0x7D: 0x2650, 0x83: 0x2651, 0x8B: 0x2652, 0x8A: 0x2653,
}
ASPECTS = {
    0xB4: 0x260C,  # conjunction
    0xDE: 0x26BA,  # semi-sextile
    0xBC: 0x2220,  # semi-square
    0xB5: 0x26B9,  # sextile
    0xB9: 0x25A1,  # square
    0xBA: 0x25B3,  # trine
    0xA4: 0x26BC,  # sesquiquadrate
    0xAD: 0x26BB,  # quincunx
    0xAF: 0x260D,  # opposition
}
RETROGRADE = {0xB6: 0x211E}
# Axes are drawn as two small capitals side by side.
AXES = {0x7C: "AC", 0x5B: "MC", 0xFE: "DC", 0x5D: "IC"}

SYMBOL_GLYPHS = {**POINTS, **SIGNS, **ASPECTS, **RETROGRADE}

KEEP_RANGES = [
    (0x0020, 0x007E), (0x00A0, 0x024F),  # Latin, Latin-1, Latin Extended A/B
    (0x0370, 0x03FF), (0x0400, 0x04FF),  # Greek, Cyrillic
    (0x2000, 0x206F), (0x20A0, 0x20BF),  # punctuation, currency
    (0x2100, 0x214F), (0x2190, 0x21FF),  # letterlike, arrows
    (0x2200, 0x22FF), (0x25A0, 0x25FF),  # maths, geometric shapes
    (0x2600, 0x26FF),                    # miscellaneous symbols
]


def subset_base(path):
    font = TTFont(path)
    codes = {c for lo, hi in KEEP_RANGES for c in range(lo, hi + 1)}
    opts = Options()
    opts.layout_features = ["*"]
    opts.name_IDs = ["*"]
    opts.notdef_outline = True
    opts.glyph_names = True
    opts.hinting = False
    sub = Subsetter(opts)
    sub.populate(unicodes=codes & set(font.getBestCmap()))
    sub.subset(font)
    return font


# Noto draws the minor aspects smaller than DejaVu draws its symbols; these
# factors bring them to the same visual size.
IMPORT_SCALE = {0x26B9: 1.35, 0x26BA: 1.35, 0x26BB: 1.35, 0x26BC: 1.0}


def copy_glyph(dst, src, src_char, name):
    """Copies a glyph from src into dst, scaled to dst's units per em."""
    scale = dst["head"].unitsPerEm / src["head"].unitsPerEm * IMPORT_SCALE.get(src_char, 1.0)
    src_name = src.getBestCmap()[src_char]
    glyph_set = src.getGlyphSet()
    pen = TTGlyphPen(None)
    glyph_set[src_name].draw(TransformPen(pen, (scale, 0, 0, scale, 0, 0)))
    dst["glyf"][name] = pen.glyph()
    width = round(src["hmtx"][src_name][0] * scale)
    dst["hmtx"][name] = (width, 0)


def axis_glyph(font, letters, name):
    """Two capitals at 75 % size, kerned together: "AC", "MC", "DC", "IC"."""
    cmap = font.getBestCmap()
    glyph_set = font.getGlyphSet()
    pen = TTGlyphPen(None)
    scale = 0.75
    x = round(font["head"].unitsPerEm * 0.03)
    for ch in letters:
        g = cmap[ord(ch)]
        glyph_set[g].draw(TransformPen(pen, (scale, 0, 0, scale, x, 0)))
        x += round(font["hmtx"][g][0] * scale * 0.92)
    font["glyf"][name] = pen.glyph()
    font["hmtx"][name] = (x + round(font["head"].unitsPerEm * 0.03), 0)


def set_names(font, style):
    family = "ZYN Sans Serif"
    full = family if style == "Regular" else f"{family} {style}"
    ps = "ZYNSansSerif-" + style
    name = font["name"]
    keep = {0, 13, 14}  # copyright and licence texts stay
    name.names = [n for n in name.names if n.nameID in keep]
    for platform, enc, lang in ((3, 1, 0x409), (1, 0, 0)):
        for nid, text in ((1, family), (2, style), (3, f"{ps};Zyn Duvessa"), (4, full),
                          (5, "Version 1.0"), (6, ps)):
            name.setName(text, nid, platform, enc, lang)
    font["OS/2"].usWeightClass = 700 if style == "Bold" else 400
    if "CFF " in font:
        raise SystemExit("expected a TrueType-outline base font")


def build(base_path, symbols_path, out_path, style):
    font = subset_base(base_path)
    symbols = TTFont(symbols_path)
    cmap = font.getBestCmap()
    mapping = dict(cmap)
    for code, uni in SYMBOL_GLYPHS.items():
        if uni not in mapping:
            name = f"uni{uni:04X}"
            copy_glyph(font, symbols, uni, name)
            mapping[uni] = name
    for code, letters in AXES.items():
        name = "axis" + letters
        axis_glyph(font, letters, name)
        mapping[SYMBOL_BASE + code] = name
    for code in range(0x20, 0x7F):
        if code not in AXES and code not in SYMBOL_GLYPHS:
            mapping[SYMBOL_BASE + code] = mapping[code]
    for code, uni in SYMBOL_GLYPHS.items():
        mapping[SYMBOL_BASE + code] = mapping[uni]
    for table in font["cmap"].tables:
        if table.isUnicode():
            table.cmap = {c: g for c, g in mapping.items() if table.format != 4 or c <= 0xFFFF}
    # glyf keeps the order list it shares with the font, so new glyphs are in it.
    assert all(n in font["glyf"] for n in mapping.values())
    set_names(font, style)
    # A fixed timestamp keeps the output byte for byte reproducible.
    font["head"].created = font["head"].modified = 0
    font.recalcTimestamp = False
    font.save(out_path)


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("out_dir")
    ap.add_argument("--dejavu", default="/usr/share/fonts/truetype/dejavu")
    ap.add_argument("--noto", default="/usr/share/fonts/truetype/noto")
    args = ap.parse_args()
    for out, base, sym, style in (
        ("ZYNS.TTF", "DejaVuSans.ttf", "NotoSansSymbols-Regular.ttf", "Regular"),
        ("ZYNSS.TTF", "DejaVuSans-Bold.ttf", "NotoSansSymbols-Bold.ttf", "Bold"),
    ):
        build(os.path.join(args.dejavu, base), os.path.join(args.noto, sym),
              os.path.join(args.out_dir, out), style)
        print("wrote", os.path.join(args.out_dir, out))
    return 0


if __name__ == "__main__":
    sys.exit(main())
