#!/usr/bin/env python3
"""Checks the user guide under resources/help: every page is well-formed HTML
with a title, every page of one language has its twin in the others, links
between pages (and their #anchors) lead somewhere, nothing leaves the guide
(no scripts, no external links, images only from resources/help/images), and
the contents page 36.html links every other page.

Usage: check_help.py [HELP_FOLDER]   (default: resources/help of this tree)
Exit status 0 when every page passes, 1 with one line per problem otherwise.
"""

from __future__ import annotations

import os
import re
import sys
from html.parser import HTMLParser

VOID = {"area", "base", "br", "col", "embed", "hr", "img", "input", "link", "meta", "source",
        "track", "wbr"}
CONTENTS = "36.html"
PAGE_NAME = re.compile(r"^[0-9]+\.html$")


class Page(HTMLParser):
    """Collects the structure problems, title, links and anchors of one page."""

    def __init__(self) -> None:
        super().__init__(convert_charrefs=True)
        self.stack: list[tuple[str, int]] = []
        self.problems: list[str] = []
        self.title = ""
        self.in_title = False
        self.links: list[str] = []
        self.anchors: set[str] = set()
        self.images: list[str] = []

    def handle_starttag(self, tag: str, attrs: list[tuple[str, str | None]]) -> None:
        values = dict(attrs)
        if "id" in values and values["id"]:
            self.anchors.add(values["id"])
        if tag == "a" and values.get("name"):
            self.anchors.add(values["name"] or "")
        if tag == "script":
            self.problems.append(f"line {self.getpos()[0]}: a script")
        if tag == "a" and values.get("href") is not None:
            self.links.append(values["href"] or "")
        if tag == "img":
            self.images.append(values.get("src") or "")
        for name, value in attrs:
            if name.startswith("on"):
                self.problems.append(f"line {self.getpos()[0]}: event handler {name}")
        if tag == "title":
            self.in_title = True
        if tag not in VOID:
            self.stack.append((tag, self.getpos()[0]))

    def handle_startendtag(self, tag: str, attrs: list[tuple[str, str | None]]) -> None:
        self.handle_starttag(tag, attrs)
        if tag not in VOID:
            self.stack.pop()

    def handle_endtag(self, tag: str) -> None:
        if tag == "title":
            self.in_title = False
        if tag in VOID:
            return
        if not self.stack:
            self.problems.append(f"line {self.getpos()[0]}: </{tag}> closes nothing")
            return
        open_tag, line = self.stack.pop()
        if open_tag != tag:
            self.problems.append(
                f"line {self.getpos()[0]}: </{tag}> closes <{open_tag}> of line {line}")

    def handle_data(self, data: str) -> None:
        if self.in_title:
            self.title += data

    def close(self) -> None:
        super().close()
        for tag, line in self.stack:
            self.problems.append(f"<{tag}> of line {line} is never closed")


def read_page(path: str) -> Page:
    page = Page()
    with open(path, encoding="utf-8") as f:
        text = f.read()
    if not text.lstrip().lower().startswith("<!doctype html>"):
        page.problems.append("no <!DOCTYPE html>")
    page.feed(text)
    page.close()
    if not page.title.strip():
        page.problems.append("no <title>")
    return page


def check(folder: str) -> list[str]:
    problems: list[str] = []
    languages = sorted(d for d in os.listdir(folder)
                       if os.path.isdir(os.path.join(folder, d)) and d != "images")
    if not languages:
        return [f"{folder}: no language folders"]
    pages: dict[str, dict[str, Page]] = {}
    for lang in languages:
        pages[lang] = {}
        for name in sorted(os.listdir(os.path.join(folder, lang))):
            path = os.path.join(folder, lang, name)
            if not PAGE_NAME.match(name):
                problems.append(f"{lang}/{name}: not a page name (NUMBER.html)")
                continue
            page = read_page(path)
            pages[lang][name] = page
            problems += [f"{lang}/{name}: {p}" for p in page.problems]
    names = set().union(*(set(p) for p in pages.values()))
    for lang in languages:
        for name in sorted(names - set(pages[lang])):
            others = [other for other in languages if name in pages[other]]
            problems.append(f"{lang}/{name}: missing (present in {', '.join(others)})")
        for name, page in pages[lang].items():
            for link in page.links:
                target, _, anchor = link.partition("#")
                if re.match(r"^[a-z][a-z0-9+.-]*:", target) or target.startswith("//"):
                    problems.append(f"{lang}/{name}: external link {link}")
                    continue
                target = target or name
                if target not in pages[lang]:
                    problems.append(f"{lang}/{name}: link to missing page {link}")
                elif anchor and anchor not in pages[lang][target].anchors:
                    problems.append(f"{lang}/{name}: link to missing anchor {link}")
            for src in page.images:
                if not src.startswith("../images/") or not os.path.isfile(
                        os.path.join(folder, lang, src)):
                    problems.append(f"{lang}/{name}: image {src} not in resources/help/images")
        contents = pages[lang].get(CONTENTS)
        if contents is None:
            problems.append(f"{lang}: no contents page {CONTENTS}")
        else:
            linked = {link.partition("#")[0] for link in contents.links}
            for name in sorted(set(pages[lang]) - linked - {CONTENTS}):
                problems.append(f"{lang}/{CONTENTS}: does not link {name}")
    return problems


def main(argv: list[str]) -> int:
    default = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "resources",
                           "help")
    folder = os.path.abspath(argv[1] if len(argv) > 1 else default)
    problems = check(folder)
    for p in problems:
        print(p, file=sys.stderr)
    if not problems:
        count = sum(1 for _ in os.scandir(os.path.join(folder, "UK")))
        print(f"{folder}: {count} pages per language, all well-formed and linked")
    return 1 if problems else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
