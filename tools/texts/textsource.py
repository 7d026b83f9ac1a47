"""Reading and checking the reviewable source form of the interpretation texts.

A source file holds one record per block:

    === SUAR
    MTitle: %X5 Sun in Aries
    Title: courage, initiative, directness
    First paragraph of the text, wrapped over as many lines
    as is convenient.

    Second paragraph.

Header lines follow the "===" line directly; everything after them up to the
next "===" line is the text. Lines of a paragraph are joined with one space;
paragraphs are joined by the paragraph mark "`" (the program turns it into a
line break). A header "Breaks: lines" joins paragraphs with a line break
instead, for help texts that are shown unprocessed in a text box. Lines that
begin with "#" are comments.
"""

from __future__ import annotations

import os
import re
from dataclasses import dataclass

import codegrammar as grammar

PARAGRAPH_MARK = "`"
HEADERS = ("MTitle", "Title", "Breaks")


class SourceError(Exception):
    """A problem in a source file, reported as file:line: message."""

    def __init__(self, path: str, line: int, message: str) -> None:
        super().__init__(f"{path}:{line}: {message}")
        self.path = path
        self.line = line


@dataclass
class Record:
    code: str
    mtitle: str
    title: str
    text: str
    path: str
    line: int


def _join_paragraphs(lines: list[str], breaks: str) -> str:
    paragraphs: list[str] = []
    current: list[str] = []
    for raw in lines:
        s = raw.strip()
        if not s:
            if current:
                paragraphs.append(" ".join(current))
                current = []
            continue
        current.append(s)
    if current:
        paragraphs.append(" ".join(current))
    joiner = " \n" if breaks == "lines" else PARAGRAPH_MARK
    return joiner.join(paragraphs)


def parse_file(path: str) -> list[Record]:
    try:
        with open(path, encoding="utf-8") as f:
            content = f.read()
    except UnicodeDecodeError as e:
        raise SourceError(path, 1, f"not valid UTF-8 ({e.reason} at byte {e.start})") from e
    except OSError as e:
        raise SourceError(path, 1, f"cannot be read: {e.strerror}") from e

    records: list[Record] = []
    code = None
    start = 0
    headers: dict[str, str] = {}
    body: list[str] = []
    in_headers = False

    def finish() -> None:
        if code is None:
            return
        breaks = headers.get("Breaks", "")
        if breaks not in ("", "lines"):
            raise SourceError(path, start, f"record {code}: Breaks must be 'lines'")
        records.append(Record(code, headers.get("MTitle", ""), headers.get("Title", ""),
                              _join_paragraphs(body, breaks), path, start))

    for number, raw in enumerate(content.splitlines(), start=1):
        line = raw.rstrip("\r")
        if line.startswith("#"):
            continue
        if line.startswith("==="):
            finish()
            code = line[3:].strip()
            start = number
            headers = {}
            body = []
            in_headers = True
            if not code:
                raise SourceError(path, number, "a record line '===' without a code")
            continue
        if code is None:
            if line.strip():
                raise SourceError(path, number, "text before the first '=== CODE' line")
            continue
        if in_headers:
            m = re.match(r"^(\w+):\s?(.*)$", line)
            if m and m.group(1) in HEADERS:
                if m.group(1) in headers:
                    raise SourceError(path, number, f"record {code}: {m.group(1)} given twice")
                headers[m.group(1)] = m.group(2).strip()
                continue
            in_headers = False
        body.append(line)
    finish()
    return records


def source_files(src_dir: str) -> list[str]:
    if not os.path.isdir(src_dir):
        raise SourceError(src_dir, 0, "source folder not found")
    names = sorted(n for n in os.listdir(src_dir) if n.endswith(".txt"))
    return [os.path.join(src_dir, n) for n in names]


# Supplements that the printed report splits at "|" into a bold heading and text.
SPLIT_FAMILIES = {"sex", "natalsupplement", "contactsupplement"}
PRONOUN_RE = re.compile(r"%[XZ][1-4]")


def _check_placeholders(rec: Record, field: str, value: str) -> None:
    for m in re.finditer("%", value):
        if not grammar.PLACEHOLDER_RE.match(value, m.start()):
            snippet = re.match(r"%[A-Za-z0-9]{0,2}", value[m.start():]).group(0)
            raise SourceError(rec.path, rec.line,
                              f"record {rec.code}: unknown placeholder '{snippet}' in {field}")


def _check_sentence_starts(rec: Record) -> None:
    """A pronoun that opens a sentence is capitalised only after a full stop
    (directly, or with one character such as a blank or paragraph mark between)."""
    text = rec.text
    for m in PRONOUN_RE.finditer(text):
        i = m.start()
        before = text[max(0, i - 2):i]
        if i == 0 or "." in before:
            continue
        stripped = text[:i].rstrip(" " + PARAGRAPH_MARK)
        if stripped and stripped[-1] in "!?":
            raise SourceError(rec.path, rec.line,
                              f"record {rec.code}: '{m.group(0)}' opens a sentence after "
                              f"'{stripped[-1]}' and would not be capitalised; end the "
                              "previous sentence with a full stop")
        if text[:i].endswith(PARAGRAPH_MARK) and "." not in before:
            raise SourceError(rec.path, rec.line,
                              f"record {rec.code}: paragraph opening with '{m.group(0)}' must "
                              "follow a paragraph that ends with a full stop")


def check_record(rec: Record) -> None:
    family = grammar.classify(rec.code)
    if family == "other" or not re.fullmatch(r"[A-Z0-9+\-/]+", rec.code):
        raise SourceError(rec.path, rec.line, f"'{rec.code}' is not an interpretation code")
    if not rec.text.strip():
        raise SourceError(rec.path, rec.line, f"record {rec.code}: empty text")
    for field, value in (("MTitle", rec.mtitle), ("Title", rec.title), ("text", rec.text)):
        if re.search(r"[\x00-\x08\x0b-\x1f\x7f]", value.replace("\n", "")):
            raise SourceError(rec.path, rec.line, f"record {rec.code}: control character in {field}")
        _check_placeholders(rec, field, value)
    if PARAGRAPH_MARK in rec.mtitle or PARAGRAPH_MARK in rec.title:
        raise SourceError(rec.path, rec.line,
                          f"record {rec.code}: paragraph mark in MTitle or Title")
    if "%" in rec.title:
        raise SourceError(rec.path, rec.line,
                          f"record {rec.code}: Title is shown unpersonalised (graph menus), "
                          "so it must not hold placeholders")
    if family in ("insert", "oneliner") and ("%PS" in rec.text or "%DR" in rec.text):
        raise SourceError(rec.path, rec.line, f"record {rec.code}: inserts cannot nest %PS/%DR")
    if family == "insert" and "%" in rec.text:
        # The report inserts these after personalisation has run.
        raise SourceError(rec.path, rec.line,
                          f"record {rec.code}: insert texts must not hold placeholders")
    body = rec.text
    if family in SPLIT_FAMILIES:
        first, bar, rest = body.partition("|")
        if not bar or not first.strip() or not rest.strip() or "|" in rest:
            raise SourceError(rec.path, rec.line,
                              f"record {rec.code}: a supplement must read 'Heading|text' "
                              "with exactly one '|'")
    elif "|" in body:
        raise SourceError(rec.path, rec.line, f"record {rec.code}: '|' is only for supplements")
    # A closing %PS or %DR becomes an insert that itself ends with a full stop.
    if not re.search(r"(\.|%PS|%DR)$", body.rstrip()):
        raise SourceError(rec.path, rec.line,
                          f"record {rec.code}: text must end with a full stop (a supplement "
                          "appended after it may open with a pronoun)")
    _check_sentence_starts(rec)


def load_all(src_dir: str) -> list[Record]:
    """Parses and checks every source file; raises SourceError on the first fault."""
    records: list[Record] = []
    seen: dict[str, Record] = {}
    for path in source_files(src_dir):
        for rec in parse_file(path):
            check_record(rec)
            if rec.code in seen:
                first = seen[rec.code]
                raise SourceError(rec.path, rec.line,
                                  f"duplicate code {rec.code} (first at {first.path}:{first.line})")
            seen[rec.code] = rec
            records.append(rec)
    return records
