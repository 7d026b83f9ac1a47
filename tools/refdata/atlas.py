"""Builds the atlas tables (STATES, PLACES) from the GeoNames "cities500"
gazetteer, with country names from Debian's iso-codes.

Place names must be unique within a country, also when compared without
regard to case, and at most 48 characters long (a chart keeps names of at
most 48 characters). Where a country has several places of one name, the
most populous keeps the plain name and the others are told apart by their
region: "Springfield (Illinois)", then by region and district, then by
coordinates.
"""

from __future__ import annotations

import dataclasses
import gettext
import json
import math
import re
import unicodedata
from pathlib import Path

from foldtable import fold

MAX_NAME = 48
# Two records of one name, region and district closer than this are one
# place entered twice in the gazetteer; the more populous one is kept.
SAME_PLACE_KM = 2.0

# Names shown instead of the ISO short names where those read like a legal
# title rather than the name people use.
ENGLISH_NAMES = {
    "RU": "Russia",
    "XK": "Kosovo",
}
# Danish: iso-codes translates the ISO names ("Korea, Republikken"); for the
# countries whose common name is not translated there, the usual Danish name.
DANISH_NAMES = {
    "BO": "Bolivia",
    "IR": "Iran",
    "KP": "Nordkorea",
    "KR": "Sydkorea",
    "LA": "Laos",
    "MD": "Moldova",
    "RU": "Rusland",
    "SY": "Syrien",
    "TW": "Taiwan",
    "TZ": "Tanzania",
    "VE": "Venezuela",
    "XK": "Kosovo",
}
# Places with at least this many inhabitants keep their alternate names
# (exonyms and endonyms such as "Roma", "München", "Teheran"); smaller ones
# keep only the ASCII spelling. Smaller places rarely have names of their
# own in other languages, and the limit keeps the seed small.
ALTERNATES_MIN_POPULATION = 15000

# Kosovo has no ISO 3166-1 numeric code; 900-999 are free for own use.
EXTRA_NUMERIC = {"XK": 900}


@dataclasses.dataclass
class Country:
    code: str  # ISO 3166-1 alpha-2
    number: int  # ISO 3166-1 numeric, the state number
    names: dict[str, str]  # language code -> name

    @property
    def state_id(self) -> str:
        # Zero-padded so that text order equals number order, as for
        # "ZoneRef"; numbers the program allocates start at 1001.
        return f"{self.number:04d}"


def load_countries(iso_json: Path, danish_mo: Path) -> dict[str, Country]:
    entries = json.loads(Path(iso_json).read_text(encoding="utf-8"))["3166-1"]
    with open(danish_mo, "rb") as f:
        danish = gettext.GNUTranslations(f)
    result = {}
    for e in entries:
        code = e["alpha_2"]
        english = ENGLISH_NAMES.get(code, e.get("common_name", e["name"]))
        if code in DANISH_NAMES:
            dk = DANISH_NAMES[code]
        else:
            common = e.get("common_name")
            dk = danish.gettext(common) if common else common
            if not common or dk == common:
                dk = danish.gettext(e["name"])
        result[code] = Country(code, int(e["numeric"]), {"UK": english, "DK": dk})
    result["XK"] = Country("XK", EXTRA_NUMERIC["XK"],
                           {"UK": ENGLISH_NAMES["XK"], "DK": DANISH_NAMES["XK"]})
    return result


@dataclasses.dataclass
class Place:
    geoname_id: int
    name: str
    lat: float
    lon: float  # east positive, as the gazetteer gives it
    feature: str
    country: str
    admin1: str
    admin2: str
    population: int
    zone: str
    label: str = ""  # the unique name shown to the user
    alternates: list[str] = dataclasses.field(default_factory=list)


def _latin(text: str) -> bool:
    return all(not ch.isalpha() or unicodedata.name(ch, "").startswith("LATIN") for ch in text)


def alternate_names(name: str, ascii_name: str, alternates: list[str], population: int) -> list[str]:
    """The names in Latin script, other than the place's own, by which users
    may look for it: one per folded spelling (accents, case), without codes
    ("CPH") and names with digits."""
    candidates = [ascii_name] + (alternates if population >= ALTERNATES_MIN_POPULATION else [])
    own = fold(name)
    # Every spelling once (case aside), but a plain ASCII one only where no
    # spelling with accents folds to it: "Kobenhavn" finds "København" anyway.
    spellings: dict[str, str] = {}
    for a in candidates:
        a = " ".join(a.split())
        if not a or len(a) > MAX_NAME or not _latin(a) or re.search(r"\d", a):
            continue
        if a.isupper() and len(a) <= 4:
            continue
        if fold(a) != own:
            spellings.setdefault(a.casefold(), a)
    accented = {fold(a) for a in spellings.values() if not a.isascii()}
    return [a for a in spellings.values() if not a.isascii() or fold(a) not in accented]


def read_cities(path: Path) -> list[Place]:
    places = []
    with open(path, encoding="utf-8") as f:
        for n, line in enumerate(f, start=1):
            c = line.rstrip("\n").split("\t")
            if len(c) != 19:
                raise ValueError(f"{path}:{n}: {len(c)} columns, expected 19")
            name = " ".join(c[1].split())
            population = int(c[14] or 0)
            places.append(Place(int(c[0]), name, float(c[4]), float(c[5]), c[7], c[8], c[10],
                                c[11], population, c[17],
                                alternates=alternate_names(name, c[2], c[3].split(","),
                                                           population)))
    return places


def read_admin_names(path: Path) -> dict[str, str]:
    return {e["code"]: e["name"].strip() for e in json.loads(Path(path).read_text(encoding="utf-8"))}


def angle_number(value: float) -> int:
    """Degrees*100 + minutes, rounded to the nearest arc minute."""
    minutes = round(abs(value) * 60)
    degrees, minutes = divmod(minutes, 60)
    number = degrees * 100 + minutes
    return -number if value < 0 and number else number


def _km(a: Place, b: Place) -> float:
    la1, la2 = math.radians(a.lat), math.radians(b.lat)
    dlon = math.radians(b.lon - a.lon)
    c = math.sin(la1) * math.sin(la2) + math.cos(la1) * math.cos(la2) * math.cos(dlon)
    return 6371.0 * math.acos(max(-1.0, min(1.0, c)))


_FEATURE_RANK = {"PPLC": 0, "PPLA": 1, "PPLA2": 2, "PPLA3": 3, "PPLA4": 4, "PPLA5": 5, "PPL": 6}


def _importance(p: Place):
    return (-p.population, _FEATURE_RANK.get(p.feature, 7), p.geoname_id)


def _coordinates(p: Place) -> str:
    def part(value, pos, neg, width):
        m = round(abs(value) * 60)
        return f"{m // 60:0{width}d}°{m % 60:02d}'{pos if value >= 0 else neg}"
    return f"{part(p.lat, 'N', 'S', 1)} {part(p.lon, 'E', 'W', 1)}"


def _fit(name: str, suffix: str = "") -> str:
    """name + suffix within MAX_NAME characters, shortening the name."""
    if len(name) + len(suffix) <= MAX_NAME:
        return name + suffix
    room = MAX_NAME - len(suffix) - 1
    return name[:room].rstrip() + "…" + suffix


def label_places(places: list[Place], admin1: dict[str, str], admin2: dict[str, str]) -> list[Place]:
    """Gives every place of one country a unique label; drops records that
    repeat a place. Returns the places kept."""
    groups: dict[str, list[Place]] = {}
    for p in places:
        groups.setdefault(p.name.casefold(), []).append(p)
    kept, others = [], []
    taken = set()
    for group in groups.values():
        group.sort(key=_importance)
        unique = []
        for p in group:
            if any(q.admin1 == p.admin1 and q.admin2 == p.admin2 and _km(p, q) < SAME_PLACE_KM
                   for q in unique):
                continue
            unique.append(p)
        first = unique[0]
        first.label = _fit(first.name)
        if first.label.casefold() in taken:  # two long names cut alike
            others.extend(unique)
            continue
        taken.add(first.label.casefold())
        kept.append(first)
        others.extend(unique[1:])
    others.sort(key=_importance)
    for p in others:
        region = admin1.get(f"{p.country}.{p.admin1}", "")
        district = admin2.get(f"{p.country}.{p.admin1}.{p.admin2}", "")
        if district == region:
            district = ""
        coords = _coordinates(p)
        candidates = []
        if region:
            candidates.append(f" ({region})")
        if district and region:
            candidates.append(f" ({district}, {region})")
        if district and not region:
            candidates.append(f" ({district})")
        if region:
            candidates.append(f" ({region}, {coords})")
        candidates.append(f" ({coords})")
        # The first that fits whole and is free; else the shortest that is
        # free, with the place name cut.
        fits = [p.name + sx for sx in candidates if len(p.name) + len(sx) <= MAX_NAME]
        cut = [_fit(p.name, sx) for sx in sorted(candidates, key=len) if len(sx) <= MAX_NAME - 8]
        label = next((x for x in fits + cut if x.casefold() not in taken), None)
        if label is None:
            label = _fit(p.name, f" ({coords}, {p.geoname_id})")
        p.label = label
        taken.add(label.casefold())
        kept.append(p)
    return kept


def longitude_bounds(longitudes: list[float]) -> tuple[float, float]:
    """(westernmost, easternmost) longitude, east positive, of the shortest
    arc that holds every longitude: a country across the 180th meridian gets
    a western bound east of its eastern one."""
    lons = sorted(set(longitudes))
    if len(lons) == 1:
        return lons[0], lons[0]
    gaps = [(lons[(i + 1) % len(lons)] - lons[i]) % 360 for i in range(len(lons))]
    widest = max(range(len(lons)), key=lambda i: gaps[i])
    return lons[(widest + 1) % len(lons)], lons[widest]
