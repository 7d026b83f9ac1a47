#!/usr/bin/env python3
"""Compiles the interpretation text sources into a TSV file for the seed database.

Usage: compile_texts.py SRC_DIR OUT.tsv

Output: UTF-8, header line "Code<TAB>MTitle<TAB>Title<TAB>TextK", one record
per line, fields TAB-separated, with the escapes \\t, \\n, \\r and \\\\ inside
a field. The output is written to a temporary file and renamed, so a failed
run leaves an earlier OUT.tsv intact. Exit status 1 with "file:line: message"
on any fault in the sources.
"""

from __future__ import annotations

import os
import sys
import tempfile

sys.path.insert(0, os.path.dirname(os.path.abspath(__file__)))

import textsource  # noqa: E402

FIELDS = ("Code", "MTitle", "Title", "TextK")


def escape(value: str) -> str:
    return (value.replace("\\", "\\\\").replace("\t", "\\t")
            .replace("\n", "\\n").replace("\r", "\\r"))


def write_tsv(records: list[textsource.Record], out_path: str) -> None:
    out_dir = os.path.dirname(os.path.abspath(out_path))
    os.makedirs(out_dir, exist_ok=True)
    fd, tmp = tempfile.mkstemp(prefix=".texts-", suffix=".tsv", dir=out_dir)
    try:
        with os.fdopen(fd, "w", encoding="utf-8", newline="\n") as f:
            f.write("\t".join(FIELDS) + "\n")
            for rec in sorted(records, key=lambda r: r.code):
                f.write("\t".join(escape(v) for v in (rec.code, rec.mtitle, rec.title, rec.text)))
                f.write("\n")
        os.replace(tmp, out_path)
    except BaseException:
        if os.path.exists(tmp):
            os.unlink(tmp)
        raise


def main(argv: list[str]) -> int:
    if len(argv) != 3:
        print("usage: compile_texts.py SRC_DIR OUT.tsv", file=sys.stderr)
        return 2
    src_dir, out_path = argv[1], argv[2]
    try:
        records = textsource.load_all(src_dir)
    except textsource.SourceError as e:
        print(f"compile_texts: {e}", file=sys.stderr)
        return 1
    if not records:
        print(f"compile_texts: {src_dir}: no records found", file=sys.stderr)
        return 1
    try:
        write_tsv(records, out_path)
    except OSError as e:
        print(f"compile_texts: cannot write {out_path}: {e.strerror}", file=sys.stderr)
        return 1
    print(f"compile_texts: {len(records)} records written to {out_path}")
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
