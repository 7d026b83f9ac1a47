#!/usr/bin/env python3
"""Writes resources/seed/ATLASALT.tsv: the other names of countries and the
former names of cities by which birth records name them.

Rows: StateID, PlaceName (empty for the country itself), AltName, Kind, Note.
Kind "alias": a name in use today (ISO 3166-1 names, official names, common
names and Danish translations from Debian's iso-codes; English names in
everyday use from the list COMMON below). Kind "former": a name of the past
(withdrawn countries of ISO 3166-3 from iso-codes; the hand-written lists
FORMER_COUNTRIES and FORMER_CITIES below, each row with its source). A former
country name may stand for several countries of today; a former city name
names the city of today and the country it lies in now.

Usage: tools/refdata/atlasalt.py [--seed DIR]
Needs python3 and iso-codes (Debian). Every country and city named here must
be in the atlas (STATESUK.tsv, PLACESUK.tsv of DIR); the tool stops otherwise.
"""

from __future__ import annotations

import argparse
import gettext
import json
import sys
from pathlib import Path

HERE = Path(__file__).resolve().parent
sys.path.insert(0, str(HERE))

import seedtsv  # noqa: E402
from foldtable import fold  # noqa: E402

ROOT = HERE.parent.parent
ISO_3166_1 = Path("/usr/share/iso-codes/json/iso_3166-1.json")
ISO_3166_3 = Path("/usr/share/iso-codes/json/iso_3166-3.json")
DANISH_MO = Path("/usr/share/locale/da/LC_MESSAGES/iso_3166-1.mo")

# English names in everyday use that iso-codes does not give (source: the
# country's usual English name, as in the CIA World Factbook "conventional
# short form" or the UN's M49 list).
COMMON = {
    "BN": ["Brunei"],
    "CD": ["Democratic Republic of the Congo", "Democratic Republic of Congo", "DR Congo",
           "DRC", "Congo-Kinshasa", "Congo (Kinshasa)"],
    "CG": ["Congo-Brazzaville", "Congo (Brazzaville)", "Republic of Congo"],
    "CI": ["Ivory Coast"],
    "CZ": ["Czech Republic"],
    "GB": ["Great Britain", "Britain", "UK", "England", "Scotland", "Wales", "Northern Ireland"],
    "US": ["USA", "U.S.A.", "US", "U.S.", "America", "United States of America"],
    "NL": ["Holland", "The Netherlands"],
    "RU": ["Russian Federation"],
    "KR": ["Korea"],
    "MK": ["Macedonia"],
    "SZ": ["Swaziland"],
    "TR": ["Turkey"],
    "CV": ["Cape Verde"],
    "TL": ["East Timor"],
    "VA": ["Vatican", "Vatican City"],
    "PS": ["Palestine"],
    "FM": ["Micronesia"],
    "MD": ["Moldova"],
    "BO": ["Bolivia"],
    "VE": ["Venezuela"],
    "IR": ["Iran", "Persia"],
    "SY": ["Syria"],
    "LA": ["Laos"],
    "TZ": ["Tanzania"],
    "TW": ["Taiwan"],
}

# Countries of the past, written in birth records of their time, with the
# countries of today that lie on their ground. Sources: ISO 3166-3 where it
# has the name (the code in the note), else the encyclopaedic history named.
FORMER_COUNTRIES = [
    ("Czechoslovakia", ["CZ", "SK"], "ISO 3166-3 CSHH, until 1993"),
    ("Zaire", ["CD"], "ISO 3166-3 ZRCD, until 1997"),
    ("Burma", ["MM"], "ISO 3166-1 name of MM until 1989 (ISO 3166-3 BUMM)"),
    ("USSR", ["RU", "UA", "BY", "MD", "EE", "LV", "LT", "GE", "AM", "AZ", "KZ", "UZ", "TM",
              "KG", "TJ"], "ISO 3166-3 SUHH, until 1992"),
    ("Soviet Union", ["RU", "UA", "BY", "MD", "EE", "LV", "LT", "GE", "AM", "AZ", "KZ", "UZ",
                      "TM", "KG", "TJ"], "ISO 3166-3 SUHH, until 1992"),
    ("West Germany", ["DE"], "Federal Republic of Germany 1949-1990"),
    ("Federal Republic of Germany", ["DE"], "Germany's official name"),
    ("East Germany", ["DE"], "ISO 3166-3 DDDE, German Democratic Republic 1949-1990"),
    ("GDR", ["DE"], "ISO 3166-3 DDDE, German Democratic Republic 1949-1990"),
    ("DDR", ["DE"], "ISO 3166-3 DDDE, Deutsche Demokratische Republik 1949-1990"),
    ("Yugoslavia", ["RS", "HR", "SI", "BA", "ME", "MK", "XK"], "ISO 3166-3 YUCS, until 2003"),
    ("Serbia and Montenegro", ["RS", "ME", "XK"], "ISO 3166-3 CSXX, 2003-2006"),
    ("Ceylon", ["LK"], "Sri Lanka's name until 1972"),
    ("Rhodesia", ["ZW"], "Zimbabwe's name until 1979"),
    ("Southern Rhodesia", ["ZW"], "Zimbabwe's name until 1964 (ISO 3166-3 RHZW)"),
    ("Northern Rhodesia", ["ZM"], "Zambia's name until 1964"),
    ("Siam", ["TH"], "Thailand's name until 1939"),
    ("Dahomey", ["BJ"], "ISO 3166-3 DHBJ, Benin's name until 1975"),
    ("Upper Volta", ["BF"], "ISO 3166-3 HVBF, Burkina Faso's name until 1984"),
    ("Gold Coast", ["GH"], "Ghana's name until 1957"),
    ("Abyssinia", ["ET"], "Ethiopia's older English name"),
    ("Formosa", ["TW"], "Taiwan's older English name"),
    ("Kampuchea", ["KH"], "Cambodia's name 1976-1989"),
    ("Tanganyika", ["TZ"], "part of Tanzania since 1964"),
    ("Austria-Hungary", ["AT", "HU", "CZ", "SK", "SI", "HR", "PL", "UA", "RO", "BA", "IT"],
     "the Habsburg monarchy 1867-1918"),
    ("Prussia", ["DE", "PL", "RU", "LT"], "Kingdom of Prussia 1701-1918, Free State to 1947"),
    ("Bohemia", ["CZ"], "Kingdom of Bohemia, part of Czechia"),
    ("Ottoman Empire", ["TR", "GR", "BG", "RS", "MK", "AL", "SY", "LB", "IL", "IQ", "EG"],
     "until 1922"),
]

# Former names of cities, written in birth records before a renaming or a
# border change: (former name, ISO code of today's country, today's name,
# note). Sources: the city's history as told in its encyclopaedia entry.
FORMER_CITIES = [
    ("Breslau", "PL", "Wrocław", "German name, in Germany until 1945"),
    ("Stettin", "PL", "Szczecin", "German name, in Germany until 1945"),
    ("Danzig", "PL", "Gdańsk", "German name, Free City 1920-1939"),
    ("Posen", "PL", "Poznań", "German name, in Germany until 1919"),
    ("Allenstein", "PL", "Olsztyn", "German name, in Germany until 1945"),
    ("Gleiwitz", "PL", "Gliwice", "German name, in Germany until 1945"),
    ("Krakau", "PL", "Kraków", "German name"),
    ("Königsberg", "RU", "Kaliningrad", "German name, in Germany until 1945, renamed 1946"),
    ("Pressburg", "SK", "Bratislava", "German name, until 1919"),
    ("Lemberg", "UA", "Lviv", "German name, in Austria until 1918, Poland until 1939"),
    ("Lwów", "UA", "Lviv", "Polish name, in Poland 1918-1939"),
    ("Czernowitz", "UA", "Chernivtsi", "German name, in Austria until 1918"),
    ("Constantinople", "TR", "Istanbul", "name until 1930"),
    ("Leningrad", "RU", "Saint Petersburg", "name 1924-1991"),
    ("Petrograd", "RU", "Saint Petersburg", "name 1914-1924"),
    ("Stalingrad", "RU", "Volgograd", "name 1925-1961"),
    ("Sverdlovsk", "RU", "Yekaterinburg", "name 1924-1991"),
    ("Gorky", "RU", "Nizhniy Novgorod", "name 1932-1990"),
    ("Bombay", "IN", "Mumbai", "name until 1995"),
    ("Madras", "IN", "Chennai", "name until 1996"),
    ("Calcutta", "IN", "Kolkata", "name until 2001"),
    ("Peking", "CN", "Beijing", "older English name"),
    ("Saigon", "VN", "Ho Chi Minh City", "name until 1976"),
    ("Léopoldville", "CD", "Kinshasa", "name until 1966"),
    ("Salisbury", "ZW", "Harare", "name until 1982"),
    ("Christiania", "NO", "Oslo", "name until 1925"),
    ("Kristiania", "NO", "Oslo", "name 1877-1925"),
    ("Agram", "HR", "Zagreb", "German name, in Austria-Hungary until 1918"),
    ("Laibach", "SI", "Ljubljana", "German name, in Austria until 1918"),
    ("Brünn", "CZ", "Brno", "German name, in Austria until 1918"),
    ("Karlsbad", "CZ", "Karlovy Vary", "German name"),
    ("Reval", "EE", "Tallinn", "German name, until 1918"),
    ("Dorpat", "EE", "Tartu", "German name, until 1918"),
    ("Memel", "LT", "Klaipėda", "German name, in Germany until 1920"),
    ("Karl-Marx-Stadt", "DE", "Chemnitz", "name 1953-1990"),
]


def read_tsv(path: Path) -> list[list[str]]:
    with open(path, encoding="utf-8") as f:
        return [line.rstrip("\n").split("\t") for line in f][1:]


def main() -> int:
    ap = argparse.ArgumentParser(description=__doc__.split("\n")[0])
    ap.add_argument("--seed", type=Path, default=ROOT / "resources" / "seed")
    args = ap.parse_args()
    entries = json.loads(ISO_3166_1.read_text(encoding="utf-8"))["3166-1"]
    withdrawn = json.loads(ISO_3166_3.read_text(encoding="utf-8"))["3166-3"]
    with open(DANISH_MO, "rb") as f:
        danish = gettext.GNUTranslations(f)
    states = {r[0]: r[1] for r in read_tsv(args.seed / "STATESUK.tsv")}
    states_dk = {r[0]: r[1] for r in read_tsv(args.seed / "STATESDK.tsv")}
    places = {(r[0], r[1]) for r in read_tsv(args.seed / "PLACESUK.tsv")}
    state_of = {e["alpha_2"]: f"{int(e['numeric']):04d}" for e in entries}
    state_of["XK"] = "0900"
    # Countries without a place in the atlas (Bouvet Island ...) get no names.
    state_of = {code: sid for code, sid in state_of.items() if sid in states}
    entries = [e for e in entries if e["alpha_2"] in state_of]

    rows: dict[tuple[str, str, str], tuple[str, str, str, str, str]] = {}

    def add(sid: str, place: str, name: str, kind: str, note: str) -> None:
        name = " ".join(name.split())
        own = states[sid] if not place else place
        # The Danish atlas names are kept too: the table serves both languages.
        if not name or fold(name) == fold(own):
            return
        rows.setdefault((sid, place, fold(name)), (sid, place, name, kind, note))

    for e in entries:
        sid = state_of[e["alpha_2"]]
        for field in ("name", "official_name", "common_name"):
            if field in e:
                add(sid, "", e[field], "alias", f"ISO 3166-1 {field.replace('_', ' ')}")
                dk = danish.gettext(e[field])
                if dk != e[field]:
                    add(sid, "", dk, "alias", f"ISO 3166-1 {field.replace('_', ' ')}, Danish")
        for field in ("alpha_2", "alpha_3"):
            add(sid, "", e[field], "alias", f"ISO 3166-1 {field.replace('_', '-')} code")
    for code, sid in state_of.items():
        add(sid, "", states_dk[sid], "alias", "the Danish atlas name")
    for code, names in COMMON.items():
        for name in names:
            add(state_of[code], "", name, "alias", "common English name")
    for name, codes, note in FORMER_COUNTRIES:
        for code in codes:
            add(state_of[code], "", name, "former", note)
    # ISO 3166-3 names of withdrawn countries whose code is taken over by one
    # country of today ("BQAQ": British Antarctic Territory is not needed).
    for e in withdrawn:
        successor = e.get("alpha_4", "")[2:]
        if len(successor) == 2 and successor in state_of and successor != "HH":
            add(state_of[successor], "", e["name"], "former",
                f"ISO 3166-3 {e['alpha_4']}, until {e.get('withdrawal_date', '?')[:4]}")
    for former, code, today, note in FORMER_CITIES:
        sid = state_of[code]
        if (sid, today) not in places:
            raise SystemExit(f"{former}: {today!r} is not a place of {states[sid]}")
        add(sid, today, former, "former", note)

    out = sorted(rows.values())
    size = seedtsv.write_table(args.seed / "ATLASALT.tsv",
                               ["StateID", "PlaceName", "AltName", "Kind", "Note"], out)
    print(f"ATLASALT.tsv {size} bytes, {len(out)} names")
    return 0


if __name__ == "__main__":
    sys.exit(main())
