"""Editorial checks of the interpretation texts: faults of content design that
the record checks of textsource cannot see.

- Harmony claims: the pair texts (PP/QQ) follow a note that may say both sides
  of the theme are tense, and the graph band texts (1X..7X) measure how
  strongly a theme is touched, not whether it goes well; neither may promise
  harmony unconditionally.
- Repeated sentences: how many records of one family share a sentence, and
  whether each record of a generated family has a sentence of its own.
- Pronouns without an antecedent: a text that opens with a possessive or
  reflexive pronoun, a reflexive without its subject, gendered words where a
  placeholder belongs.
- Glossary (Danish): "åndelig" is spiritual, never mental; "ascendanten".

Each check returns (code, path, line, message) findings; `figures` gives the
counts the editor's notes quote.
"""

from __future__ import annotations

import re
from collections import defaultdict

import codegrammar as grammar
import textsource

Finding = tuple[str, str, int, str]

SENTENCE_SPLIT_RE = re.compile(r"(?<=[.!?;])\s+|`|\|")
WORD_RE = re.compile(r"[^\W_]+(?:'[^\W_]+)*")
BAND_RE = re.compile(r"\dX[A-E]")
# A sentence counts for sharing when it has at least this many words: shorter
# ones ("Take your time.") are stock phrases, not repeated content.
SHARED_SENTENCE_WORDS = 5


def language_of(src_dir: str) -> str:
    name = src_dir.rstrip("/\\").replace("\\", "/").rsplit("/", 1)[-1]
    return name.upper()


def sentences(text: str) -> list[str]:
    return [s.strip() for s in SENTENCE_SPLIT_RE.split(text) if s.strip()]


def normal(sentence: str) -> str:
    s = grammar.PLACEHOLDER_RE.sub(lambda m: " ph" + m.group(1).lower() + " ", sentence)
    return " ".join(WORD_RE.findall(s.lower()))


def body_of(rec: textsource.Record) -> str:
    """The text without a supplement's heading."""
    if grammar.classify(rec.code) in textsource.SPLIT_FAMILIES:
        return rec.text.split("|", 1)[1]
    return rec.text


# --- Harmony claims -----------------------------------------------------------

# Outcome words: a sentence that holds one states that the theme goes well
# ("harmony and tension" names the graph's two measures, not an outcome).
CLAIMS = {
    "UK": [
        r"\bcomes? naturally\b", r"\bharmonious\b", r"\bharmony\b(?! and tension)", r"\bluck(y|ily)?\b",
        r"\bfeels? (?:\w+ ){0,3}(?:recognised|valued|loved|appreciated|at home|comfortable"
        r"|understood|safe|supported|welcome)\b",
        r"\b(?:are|feel) (?:\w+ )?comfortable\b", r"\bsupports?\b", r"\benjoys? each other",
        r"\benjoy\b", r"\beas(?:y|ily|e)\b", r"\bnaturally\b", r"\bsmooth(?:ly)?\b",
        r"\bfulfil(?:s|led|ment)?\b", r"\bwell met\b", r"\bflows?\b", r"\bblessing",
        r"\bbring(?:s)? out (?:the best|each other's)", r"\bunderstand each other\b",
        r"\bforgive easily\b", r"\bgentle\b.*\blikely\b",
    ],
    "DK": [
        r"\bfalder (?:\w+ )?naturligt\b", r"\bharmonisk", r"\bharmoni\b(?! og spænding)", r"\bheld\b",
        r"\bføler sig (?:\w+ ){0,3}(?:anerkendt|værdsat|elsket|hjemme|tilpas|forstået|tryg"
        r"|støttet|velkommen)\b",
        r"\bhar det (?:\w+ )?(?:godt|rart|trygt) sammen\b", r"\bstøtter\b",
        r"\bnyder (?:\w+ )?hinanden", r"\bnyder\b", r"\bnemt?\b", r"\bnaturligt\b",
        r"\bglidende\b", r"\bopfyld", r"\bflyder\b", r"\bvelsignelse",
        r"\bforstår hinanden\b", r"\btilgiver let\b", r"\bsandsynlig",
    ],
}
# Words that make a claim conditional or a possibility.
HEDGES = {
    "UK": r"\b(?:can|could|may|might|whether|if|when|where|once|whichever|as long as"
          r"|at (?:its|their) best|potential|possible|chance|not|never|less|needs?|asks?"
          r"|takes?|calls? for|rather than|or with|however)\b",
    "DK": r"\b(?:kan|kunne|måske|om|hvis|når|hvor|så længe|bedste fald|mulig|mulighed"
          r"|ikke|aldrig|mindre|kræver|behov|beder|tager|frem for|eller med|uanset)\b",
}


def harmony_claim_families(code: str) -> bool:
    return grammar.classify(code) == "mutual" or bool(BAND_RE.fullmatch(code))


def harmony_claims(rec: textsource.Record, language: str) -> list[str]:
    """The sentences of a pair or band text that promise harmony unconditionally."""
    claims = [re.compile(p, re.IGNORECASE) for p in CLAIMS.get(language, [])]
    hedge = re.compile(HEDGES.get(language, r"(?!)"), re.IGNORECASE)
    found = []
    for s in sentences(rec.text):
        if any(c.search(s) for c in claims) and not hedge.search(s):
            found.append(s)
    return found


def check_harmony(records, language: str) -> list[Finding]:
    out: list[Finding] = []
    met = {"UK": re.compile(r"\bmet\b", re.I), "DK": re.compile(r"\bopfyldt\b", re.I)}
    for r in records:
        if not harmony_claim_families(r.code):
            continue
        for s in harmony_claims(r, language):
            out.append((r.code, r.path, r.line, f"unconditional harmony claim: {s}"))
        if BAND_RE.fullmatch(r.code) and language in met:
            for field in (r.mtitle, r.title):
                if met[language].search(field):
                    out.append((r.code, r.path, r.line,
                                f"band title reads strength as fulfilment: {field}"))
    return out


# --- Repeated sentences ---------------------------------------------------------

# Records of one family that may share one sentence. Families written from
# tables have a sentence of their own in every record as well.
# A sign pair describes each of its signs in a sentence of that sign, so such
# a sentence stands in the twelve pairs of its sign.
SHARE_LIMIT = {"default": 3, "signpair": 12, "balancepair": 6}
GENERATED = {"signpair", "balancepair"}
# Point and sign words: a sign pair names its signs twice by design.
NAMES = set("""sun moon mercury venus mars jupiter saturn descendant midheaven mc
aries taurus gemini cancer leo virgo libra scorpio sagittarius capricorn aquarius pisces
sol solen måne månen merkur descendanten vædderen tyren tvillingerne krebsen løven
jomfruen vægten skorpionen skytten stenbukken vandbæreren fiskene
ruler herskeren partner man""".split())


def sentence_index(records) -> dict[str, set[int]]:
    index: dict[str, set[int]] = defaultdict(set)
    for i, r in enumerate(records):
        for s in sentences(body_of(r)):
            n = normal(s)
            if len(n.split()) >= SHARED_SENTENCE_WORDS:
                index[n].add(i)
    return index


def check_repeats(records) -> list[Finding]:
    out: list[Finding] = []
    index = sentence_index(records)
    family = [grammar.classify(r.code) for r in records]
    for n, ids in index.items():
        per_family: dict[str, list[int]] = defaultdict(list)
        for i in ids:
            per_family[family[i]].append(i)
        for fam, members in per_family.items():
            limit = SHARE_LIMIT.get(fam, SHARE_LIMIT["default"])
            if len(members) > limit:
                first = records[min(members)]
                out.append((first.code, first.path, first.line,
                            f"sentence in {len(members)} {fam} records (limit {limit}): {n}"))
    for i, r in enumerate(records):
        if family[i] not in GENERATED:
            continue
        own = [s for s in sentences(body_of(r))
               if len(index.get(normal(s), ())) <= 1]
        if not own:
            out.append((r.code, r.path, r.line, "no sentence of its own"))
        # The same idea twice in one record ("loves as a friend ... loves as a friend").
        ws = normal(body_of(r)).split()
        seen: set[tuple[str, ...]] = set()
        for k in range(len(ws) - 3):
            gram = tuple(ws[k:k + 4])
            if gram in seen and not any(w.startswith("ph") or w in NAMES for w in gram):
                out.append((r.code, r.path, r.line, f"phrase twice: {' '.join(gram)}"))
                break
            seen.add(gram)
    return out


# --- Pronouns --------------------------------------------------------------------

OPENING_PRONOUN_RE = re.compile(r"%[XZ][1-4](?![0-9])")
UK_GENDERED_RE = re.compile(r"(?<![%\w])(?:he|him|himself|his|she|herself|he or she)\b", re.I)


def check_pronouns(records, language: str) -> list[Finding]:
    out: list[Finding] = []
    for r in records:
        fam = grammar.classify(r.code)
        body = body_of(r).lstrip()
        # A possessive or reflexive pronoun cannot open a text: the reader
        # meets "his own ..." before anyone is named.
        m = OPENING_PRONOUN_RE.match(body)
        if m and m.group(0)[2] in "34":
            out.append((r.code, r.path, r.line,
                        f"text opens with {m.group(0)} before anyone is named"))
        # "a side of himself" with somebody else as the subject.
        for s in sentences(r.text):
            for m4 in re.finditer(r"\bof %([XZ])4", s):
                who = m4.group(1)
                if not re.search(rf"%{who}(?![2-6])|%{who}1", s[:m4.start()]):
                    out.append((r.code, r.path, r.line,
                                f"'{m4.group(0)}' without %{who} or %{who}1 as its subject: {s}"))
        if language == "UK":
            for field in (r.text, r.mtitle):
                m2 = UK_GENDERED_RE.search(grammar.PLACEHOLDER_RE.sub(" ", field))
                if m2:
                    out.append((r.code, r.path, r.line,
                                f"gendered word '{m2.group(0)}' where the reader ('you'), "
                                "'they' or a placeholder belongs"))
                    break
        if language == "DK":
            # "%X viser %X3 egne ..." means somebody else's: the subject's own
            # is "sin/sit/sine". Only the plain clause is seen (subject, verb
            # and object without a comma between, the subject opening the
            # sentence or following "Som mand/kvinde" and its verb).
            m3 = re.search(r"(?:^|[.|`]\s*|[Ss]om (?:mand|kvinde) \w+ )"
                           r"%(?P<w>[XZ])1?\s+(?:[\w%]+\s+){1,4}%(?P=w)3 eg(?:en|et|ne)\b", r.text)
            if m3:
                out.append((r.code, r.path, r.line,
                            f"'{m3.group(0)}': after its own subject write sin/sit/sine"))
    return out


# --- Danish glossary ---------------------------------------------------------------

# Records about thought and speech: Mercury, the 3rd house, the air signs'
# Mercury sign Gemini, the Mercury band and the air element.
MENTAL_CODE_RE = re.compile(r"ME|03|GE|^3X|^XA")


def check_glossary(records, language: str) -> list[Finding]:
    if language != "DK":
        return []
    out: list[Finding] = []
    for r in records:
        whole = ". ".join((r.mtitle, r.title, r.text))
        if MENTAL_CODE_RE.search(r.code) and re.search(r"\båndeli", whole, re.I) \
                and not re.search(r"NE|JU|09|SG|PI", r.code):
            out.append((r.code, r.path, r.line,
                        "'åndelig' means spiritual; for the mind write mental, intellektuel "
                        "or tanke-"))
        m = re.search(r"\bAscendant\b|(?<=[a-zæøå,] )Ascendant", whole)
        if m:
            out.append((r.code, r.path, r.line,
                        "'Ascendant': the Danish term is 'ascendanten' (capital only at a "
                        "sentence start)"))
    return out


def check_all(records, language: str) -> list[Finding]:
    return (check_harmony(records, language) + check_repeats(records)
            + check_pronouns(records, language) + check_glossary(records, language))


# --- Figures for the editor's notes ---------------------------------------------------

SEX_WORDS = {
    "UK": r"\b(?:man|men|woman|women|male|female|masculin\w*|feminin\w*|husband|wife|father"
          r"|mother|lover|attract\w*|eroti\w*|sexual\w*|sensual\w*|court\w*|desir\w*|flirt\w*"
          r"|seduc\w*|gallant\w*|chivalr\w*|protector|provider|romanc\w*|viril\w*|potent\w*"
          r"|pursu\w*|charm\w*|passion\w*|body|physical|kiss\w*|bed)\b",
    "DK": r"\b(?:mand|mænd|manden|kvinde\w*|mandig\w*|maskulin\w*|feminin\w*|ægtemand|hustru"
          r"|far|mor|elsker(?:en|inde)|tiltræk\w*|erotisk\w*|seksu\w*|sensu\w*|kurtis\w*|begær\w*|lyst"
          r"|flirt\w*|forfør\w*|galant\w*|beskytter|forsørger|romanti\w*|viril\w*|potens"
          r"|erobr\w*|charm\w*|lidenskab\w*|krop\w*|fysisk\w*|kys\w*|seng)\b",
}
SEX_OPENING_RE = re.compile(
    r"^\s*(?:as a (?:man|woman),|a (?:man|woman) with this (?:aspect|contact),?"
    r"|som (?:mand|kvinde)\b,?|en (?:mand|kvinde) med denne? (?:aspekt|kontakt),?)", re.I)


def sex_specific(rec: textsource.Record, language: str) -> bool:
    body = SEX_OPENING_RE.sub("", body_of(rec))
    return bool(re.search(SEX_WORDS.get(language, r"(?!)"), body, re.I))


def is_sex_supplement(code: str) -> bool:
    return grammar.classify(code) in ("contactsupplement", "natalsupplement") \
        and code.endswith(("/M", "/F"))


def figures(records, language: str) -> dict[str, tuple[int, int]]:
    """(count, of how many) for each figure the notes quote."""
    index = sentence_index(records)
    sharing = set()
    for ids in index.values():
        if len(ids) > 1:
            sharing |= ids
    sex = [r for r in records if is_sex_supplement(r.code)]
    pairs = [r for r in records if harmony_claim_families(r.code)]
    gen = [i for i, r in enumerate(records) if grammar.classify(r.code) in GENERATED]
    own = 0
    for i in gen:
        if any(len(index.get(normal(s), ())) <= 1 for s in sentences(body_of(records[i]))):
            own += 1
    widest = max((len(ids) for ids in index.values()), default=0)
    return {
        "records sharing a sentence with another record": (len(sharing), len(records)),
        "most records holding one sentence": (widest, len(records)),
        "sign and balance pairs with a sentence of their own": (own, len(gen)),
        "sex supplements with sex-specific content": (
            sum(sex_specific(r, language) for r in sex), len(sex)),
        "pair and band texts with unconditional harmony claims": (
            sum(bool(harmony_claims(r, language)) or
                bool(BAND_RE.fullmatch(r.code) and re.search(r"\bmet\b|\bopfyldt\b",
                                                             r.mtitle + r.title))
                for r in pairs), len(pairs)),
    }
