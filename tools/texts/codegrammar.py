"""The interpretation code vocabulary and the set of codes the program asks for.

Every code is derived from the same building rules that the interpretation
window, the graph windows and the printed report use to look texts up, so
the list answers "which records must exist for every reading to have text".
Families are grouped so that writing can proceed one family at a time.
"""

from __future__ import annotations

import re
from dataclasses import dataclass, field

SIGNS = ["AR", "TA", "GE", "CN", "LE", "VI", "LI", "SC", "SG", "CP", "AQ", "PI"]
HOUSES = [f"{h:02d}" for h in range(1, 13)]
# Point table order of the chart; DS and IC follow, DR stands for the ruler
# of the sign on the Descendant and stays literal in codes.
POINTS14 = ["SU", "MO", "ME", "VE", "MA", "JU", "SA", "UR", "NE", "PL", "NN", "SN", "AS", "MC"]
POINTS16 = POINTS14 + ["DS", "IC"]
TEN = POINTS14[:10]
ELEVEN = POINTS14[:11]
SIGN_MARKS = ["+", "-"]

# Pairs listed from the other side (entry list, report aspect and contact units).
SKIP = {
    "ME": {"VE", "MA", "SU", "MO"},
    "MO": {"VE", "MA", "SU"},
    "SU": {"VE", "MA"},
    "MA": {"VE"},
}
# Contacts between the charts: Jupiter (and Saturn, IC in the report) also skip.
CONTACT_SKIP_EXTRA = {
    "JU": {"VE", "MA", "SU", "MO", "ME"},
}
REPORT_CONTACT_SKIP = dict(SKIP)
REPORT_CONTACT_SKIP.update({"JU": {"VE", "MA", "SU", "MO"}, "SA": {"VE", "MA", "SU", "MO"},
                            "IC": {"VE", "MA", "SU", "MO"}})

# Graph rows (scoring order) and their own points.
ROW_POINTS = {1: "SU", 2: "MO", 3: "ME", 4: "VE", 5: "MA", 6: "AS", 7: "MC"}
LABEL_POINTS = ["VE", "MA", "SU", "ME", "MO", "DS", "MC"]
BANDS = ["A", "B", "C", "D", "E"]
ELEMENTS = ["A", "F", "W", "E"]
MODALITIES = ["C", "S", "M"]
PERCENT_GROUPS = ["01", "23", "45"]

SEX_CODES = ["M", "F"]

# Points that can have a text inserted at "%PS" (point + sign + "/K").
PLACEHOLDERS = ["%X1", "%X2", "%X3", "%X4", "%X5", "%X6", "%X",
                "%Z1", "%Z2", "%Z3", "%Z4", "%Z5", "%Z", "%PS", "%DR"]
PLACEHOLDER_RE = re.compile(r"%(X[1-6]?|Z[1-5]?|PS|DR)(?![0-9])")
ANY_PERCENT_RE = re.compile(r"%")


@dataclass
class Family:
    name: str
    description: str
    codes: list[str] = field(default_factory=list)
    # Supplements are optional: the program shows the main text without them.
    optional: bool = False

    def add(self, code: str) -> None:
        if code not in self._seen:
            self._seen.add(code)
            self.codes.append(code)

    def __post_init__(self) -> None:
        self._seen: set[str] = set(self.codes)


def natal_pair_skip(p: str, q: str) -> bool:
    return q in SKIP.get(p, set())


def canonical_natal(p: str, q: str) -> tuple[str, str]:
    """Orientation under which a natal aspect pair is stored.

    The entry list and the report try P+s+Q first (P the point being listed)
    and fall back to Q+s+P; a pair is stored under the point that lists it.
    """
    order = ["AS", "DR", "VE", "MA", "SU", "MO", "ME", "JU", "SA", "UR", "NE", "PL", "NN"]
    return (p, q) if order.index(p) < order.index(q) else (q, p)


def natal_pairs() -> list[tuple[str, str]]:
    pairs: list[tuple[str, str]] = []

    def add(p: str, q: str) -> None:
        pair = canonical_natal(p, q)
        if pair not in pairs:
            pairs.append(pair)

    # Entry list, block 2: SU MO VE MA ME AS DR against SU..NN. The chart never
    # records an aspect between the Ascendant and the North Node.
    for p in ["SU", "MO", "AS", "DR", "VE", "MA", "ME"]:
        for q in ELEVEN:
            if q == p or natal_pair_skip(p, q) or (p, q) == ("AS", "NN"):
                continue
            add(p, q)
    # Report aspect unit: also Jupiter against the ten planets.
    for p in ["SU", "MO", "AS", "DR", "VE", "MA", "ME", "JU"]:
        for q in TEN:
            if q == p or natal_pair_skip(p, q):
                continue
            add(p, q)
    return pairs


def contact_pairs() -> list[tuple[str, str]]:
    """Ordered (own point, partner point) pairs whose contact texts are asked for."""
    pairs: list[tuple[str, str]] = []

    def add(p: str, q: str) -> None:
        if (p, q) not in pairs:
            pairs.append((p, q))

    # Entry list, block 3 (partner points DS and IC never form aspects).
    for p in ["SU", "MO", "AS", "VE", "MA", "ME", "JU", "SA", "MC"]:
        skip = SKIP.get(p, set()) | CONTACT_SKIP_EXTRA.get(p, set())
        for q in POINTS14:
            if q in skip:
                continue
            add(p, q)
    # Compatibility graph rows: own row point against 13 partner points.
    for p in ROW_POINTS.values():
        for q in POINTS14:
            if q in ("SN", p):
                continue
            add(p, q)
    # Report contact unit: both directions, ten planets as partner points.
    for p in ["SU", "MO", "AS", "DR", "VE", "MA", "ME", "JU", "SA", "MC"]:
        for q in TEN:
            if q == p or q in REPORT_CONTACT_SKIP.get(p, set()):
                continue
            add(p, q)
            add(q, p)
    # Report planet unit: each point against the same point of the partner.
    for p in ["SU", "MO", "VE", "MA", "ME", "JU", "SA", "DR"]:
        add(p, p)
    return pairs


def mutual_codes() -> list[str]:
    """Pair texts p/q: exact keys of the report aspect unit, plus one
    orientation for every pair found by contact lookups (which fall back)."""
    codes: list[str] = []
    # Report aspect unit asks for exactly p + "/" + q.
    for p in ["SU", "MO", "AS", "VE", "MA", "ME", "JU"]:
        for q in TEN:
            if q == p or natal_pair_skip(p, q):
                continue
            code = f"{p}/{q}"
            if code not in codes:
                codes.append(code)
    have = {tuple(c.split("/")) for c in codes}

    def need(p: str, q: str) -> None:
        if (p, q) in have or (q, p) in have:
            return
        have.add((p, q))
        codes.append(f"{p}/{q}")

    # Window mutual panel and report contact unit: p/q, else q/p. The window
    # also asks for a same-point contact (its reverse is the contact itself).
    for p, q in contact_pairs():
        if p == "DR" or q == "DR":
            continue
        need(p, q)
    return codes


def sign_pair_points() -> list[str]:
    # Label buttons of the compatibility graph and the report's paired sign steps.
    return ["SU", "MO", "ME", "VE", "MA", "JU", "SA", "DR", "DS", "MC"]


def graph_line_pairs() -> list[tuple[str, str]]:
    """(own, partner) orientations whose "/G" one-liners are stored."""
    pairs: list[tuple[str, str]] = []
    order = ["VE", "MA", "SU", "MO", "ME", "JU"]
    for p in ROW_POINTS.values():
        for q in POINTS14:
            if q in ("AS", "MC", "DS", "SN") or q == p:
                continue
            if p in order and q in order and order.index(q) < order.index(p):
                continue
            pairs.append((p, q))
    have = set(pairs)
    # Summary chapter: r against every other point of the point table, r first
    # or the reverse; a pair not yet covered is stored r first.
    for r in ["VE", "MA", "SU", "ME", "MO", "MC"]:
        for q in POINTS14:
            if q == r or (r, q) in have or (q, r) in have:
                continue
            have.add((r, q))
            pairs.append((r, q))
    return pairs


def expected_families() -> list[Family]:
    fams: list[Family] = []

    q = Family("intro", "Q texts: cover, chapter and unit introductions, graph help")
    for n in [1, 2, 3, 5, 7, 8, 9, 10, 11, 13, 14, 15, 16, 20, 22, 24, 26, 27, 29, 30, 31, 32,
              33, 34, 36, 38, 39, 41, 43, 44, 46, 48, 49, 50, 52, 53, 54]:
        q.add(f"Q{n:02d}")
    fams.append(q)

    sign = Family("sign", "point in sign: SU MO ME VE MA JU SA and the Descendant")
    for p in ["SU", "MO", "ME", "VE", "MA", "JU", "SA", "DS"]:
        for s in SIGNS:
            sign.add(p + s)
    fams.append(sign)

    house = Family("house", "point in house: SU MO ME VE MA JU SA and the Descendant's ruler")
    for p in ["SU", "MO", "ME", "VE", "MA", "JU", "SA", "DR"]:
        for h in HOUSES:
            house.add(p + h)
    fams.append(house)

    seventh = Family("seventh", "a point standing in the 7th house (PP07/D)")
    for p in POINTS14[:12]:
        seventh.add(p + "07/D")
    fams.append(seventh)

    insert = Family("insert", "sign inserts for %PS (point + sign + /K) and %DR (DR + sign + /K)")
    for p in ["SU", "MO", "ME", "VE", "MA", "JU", "SA", "DR"]:
        for s in SIGNS:
            insert.add(p + s + "/K")
    fams.append(insert)

    phouse = Family("partnerhouse", "own point in the partner's house (PPXHHZ)")
    for p in ["SU", "MO", "ME", "VE", "MA", "JU", "SA", "UR", "NE", "PL", "AS"]:
        for h in HOUSES:
            phouse.add(f"{p}X{h}Z")
    fams.append(phouse)

    nopartner = Family("nopartner", "own point with no partner chart entered (PPX99Z)")
    for p in ["SU", "MO", "ME", "VE", "MA", "AS", "JU", "SA"]:
        nopartner.add(f"{p}X99Z")
    fams.append(nopartner)

    natal = Family("natal", "aspect within one chart (PP+QQ, PP-QQ)")
    for p, q2 in natal_pairs():
        for s in SIGN_MARKS:
            natal.add(p + s + q2)
    fams.append(natal)

    contact = Family("contact", "contact between the charts (PPX+QQZ, PPX-QQZ)")
    for p, q2 in contact_pairs():
        for s in SIGN_MARKS:
            contact.add(f"{p}X{s}{q2}Z")
    fams.append(contact)

    mutual = Family("mutual", "pair texts for a contact shared by both (PP/QQ)")
    for c in mutual_codes():
        mutual.add(c)
    fams.append(mutual)

    signpair = Family("signpair", "the same point of both partners by sign (PPSS/PPSS)")
    for p in sign_pair_points():
        for i, s1 in enumerate(SIGNS):
            for s2 in SIGNS[i:]:
                signpair.add(f"{p}{s1}/{p}{s2}")
    fams.append(signpair)

    graph = Family("graph", "compatibility, element and modality graph texts")
    for b in BANDS:
        graph.add("8P" + b)
    for b in BANDS:
        graph.add("8N" + b)
    for r in ROW_POINTS:
        for b in BANDS:
            graph.add(f"{r}X{b}")
    for h in PERCENT_GROUPS:
        for t in PERCENT_GROUPS:
            graph.add(h + t)
    fams.append(graph)

    balance = Family("balance", "element and modality bands of one partner (XFA, XCB ...)")
    for letter in ELEMENTS + MODALITIES:
        for b in BANDS:
            balance.add("X" + letter + b)
    fams.append(balance)

    balance2 = Family("balancepair", "element and modality bands of both partners (XFAZC ...)")
    for letter in ELEMENTS + MODALITIES:
        for b in BANDS:
            for b2 in BANDS:
                balance2.add(f"X{letter}{b}Z{b2}")
    fams.append(balance2)

    oneliner = Family("oneliner", "one-line contact texts under the graph buttons (/G)")
    for p, q2 in graph_line_pairs():
        for s in SIGN_MARKS:
            oneliner.add(f"{p}X{s}{q2}Z/G")
    fams.append(oneliner)

    sex = Family("sex", "sex supplements of the point-in-sign texts (PPSS/M, PPSS/F)",
                 optional=True)
    for p in ["SU", "MO", "VE", "MA"]:
        for s in SIGNS:
            for x in SEX_CODES:
                sex.add(f"{p}{s}/{x}")
    fams.append(sex)

    sexmore = Family("sexmore", "further sex supplements the report and window ask for: "
                     "Mercury, Jupiter and Saturn by sign, aspects within a chart, contacts",
                     optional=True)
    for p in ["ME", "JU", "SA"]:
        for s in SIGNS:
            for x in SEX_CODES:
                sexmore.add(f"{p}{s}/{x}")
    for code in natal.codes + contact.codes:
        for x in SEX_CODES:
            sexmore.add(f"{code}/{x}")
    fams.append(sexmore)

    lead = Family("leadpoint", "lead-point supplements of contacts (code/PP, code/QQ; "
                  "for the same point code/PPX, code/PPZ)", optional=True)
    for code in contact.codes:
        p, q2 = code[:2], code[4:6]
        if p == q2:
            lead.add(f"{code}/{p}X")
            lead.add(f"{code}/{p}Z")
        else:
            lead.add(f"{code}/{p}")
            lead.add(f"{code}/{q2}")
    fams.append(lead)
    return fams


def family_of(code: str, families: list[Family]) -> str | None:
    for fam in families:
        if code in fam._seen:
            return fam.name
    return None


def classify(code: str) -> str:
    """Coarse family of any code (also of records outside the expected list)."""
    if re.fullmatch(r"Q\d\d", code):
        return "intro"
    if code.endswith("/K"):
        return "insert"
    if code.endswith("/G"):
        return "oneliner"
    if code.endswith("07/D"):
        return "seventh"
    if re.fullmatch(r"[A-Z]{2}[A-Z]{2}/[MF]", code):
        return "sex"
    if re.fullmatch(r"([A-Z]{2})[A-Z]{2}/\1[A-Z]{2}", code):
        return "signpair"
    if re.fullmatch(r"[A-Z]{2}/[A-Z]{2}", code):
        return "mutual"
    if re.fullmatch(r"8[PN][A-E]|\dX[A-E]|\d{4}", code):
        return "graph"
    if re.fullmatch(r"X[AFWECSM][A-E]", code):
        return "balance"
    if re.fullmatch(r"X[AFWECSM][A-E]Z[A-E]", code):
        return "balancepair"
    if re.fullmatch(r"[A-Z]{2}X99Z", code):
        return "nopartner"
    if re.fullmatch(r"[A-Z]{2}X\d\dZ", code):
        return "partnerhouse"
    if re.fullmatch(r"[A-Z]{2}X[+-][A-Z]{2}Z", code):
        return "contact"
    if re.fullmatch(r"[A-Z]{2}X[+-][A-Z]{2}Z/(M|F|[A-Z]{2}[XZ]?)", code):
        return "contactsupplement"
    if re.fullmatch(r"[A-Z]{2}[+-][A-Z]{2}", code):
        return "natal"
    if re.fullmatch(r"[A-Z]{2}[+-][A-Z]{2}/[MF]", code):
        return "natalsupplement"
    if re.fullmatch(r"[A-Z]{2}\d\d", code):
        return "house"
    if re.fullmatch(r"[A-Z]{2}[A-Z]{2}", code):
        return "sign"
    return "other"
