"""Reads and writes the seed table files: UTF-8, first line the field names,
one record per line, TAB between fields, the escapes \\t \\n \\r \\\\ and a
field that is exactly \\N for NULL; integers as decimal text."""

from __future__ import annotations

from pathlib import Path

_ESCAPES = {"\\": "\\\\", "\t": "\\t", "\n": "\\n", "\r": "\\r"}
_UNESCAPES = {"\\": "\\", "t": "\t", "n": "\n", "r": "\r"}


def escape(value) -> str:
    if value is None:
        return "\\N"
    if isinstance(value, bool):
        return "1" if value else "0"
    text = str(value)
    return "".join(_ESCAPES.get(ch, ch) for ch in text)


def unescape(field: str):
    if "\\" not in field:
        return field
    if field == "\\N":
        return None
    out, i = [], 0
    while i < len(field):
        ch = field[i]
        if ch == "\\" and i + 1 < len(field) and field[i + 1] in _UNESCAPES:
            out.append(_UNESCAPES[field[i + 1]])
            i += 2
        else:
            out.append(ch)
            i += 1
    return "".join(out)


def write_table(path: Path, fields: list[str], rows) -> int:
    """Writes the table and returns its size in bytes. The file is replaced
    only once it is complete."""
    path = Path(path)
    tmp = path.with_suffix(".tsv.tmp")
    with open(tmp, "w", encoding="utf-8", newline="\n") as f:
        f.write("\t".join(fields) + "\n")
        for row in rows:
            if len(row) != len(fields):
                raise ValueError(f"{path.name}: {len(row)} values for {len(fields)} fields")
            f.write("\t".join(escape(v) for v in row) + "\n")
    tmp.replace(path)
    return path.stat().st_size


def read_table(path: Path) -> tuple[list[str], list[list]]:
    with open(path, encoding="utf-8", newline="\n") as f:
        lines = f.read().split("\n")
    if lines and lines[-1] == "":
        lines.pop()
    if not lines:
        raise ValueError(f"{path}: empty file, no field names")
    fields = lines[0].split("\t")
    rows = []
    for n, line in enumerate(lines[1:], start=2):
        values = [unescape(v) for v in line.split("\t")]
        if len(values) != len(fields):
            raise ValueError(f"{path}:{n}: {len(values)} values for {len(fields)} fields")
        rows.append(values)
    return fields, rows
