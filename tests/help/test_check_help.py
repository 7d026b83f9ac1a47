#!/usr/bin/env python3
"""The user guide checker finds each kind of fault on a small guide of its own."""

from __future__ import annotations

import os
import sys
import tempfile
import unittest

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "help")
sys.path.insert(0, os.path.abspath(TOOLS))

import check_help  # noqa: E402


def page(title: str, body: str) -> str:
    return (f"<!DOCTYPE html>\n<html><head><meta charset=\"utf-8\"><title>{title}</title></head>"
            f"<body>{body}</body></html>\n")


CONTENTS = page("Contents", '<ul><li><a href="22.html">Graph</a></li></ul>')
GRAPH = page("Graph", '<p id="top">Bars<br>and <a href="36.html">contents</a></p>')


class CheckHelp(unittest.TestCase):
    def guide(self, pages: dict[str, str]) -> list[str]:
        with tempfile.TemporaryDirectory() as folder:
            for path, text in pages.items():
                os.makedirs(os.path.join(folder, os.path.dirname(path)), exist_ok=True)
                with open(os.path.join(folder, path), "w", encoding="utf-8") as f:
                    f.write(text)
            return check_help.check(folder)

    def test_a_sound_guide_passes(self) -> None:
        self.assertEqual(self.guide({"UK/36.html": CONTENTS, "UK/22.html": GRAPH,
                                     "DK/36.html": CONTENTS, "DK/22.html": GRAPH}), [])

    def test_each_fault_is_named(self) -> None:
        cases = {
            "unclosed": (page("Graph", "<p>Bars <b>bold</p>"), "</p> closes <b>"),
            "untitled": (page("", "<p>Bars</p>"), "no <title>"),
            "broken link": (page("Graph", '<a href="99.html">x</a>'), "missing page 99.html"),
            "broken anchor": (page("Graph", '<a href="36.html#x">x</a>'), "missing anchor"),
            "external": (page("Graph", '<a href="https://example.com/">x</a>'), "external link"),
            "script": (page("Graph", "<script>x()</script>"), "a script"),
            "handler": (page("Graph", '<p onclick="x()">x</p>'), "event handler onclick"),
            "image": (page("Graph", '<img src="/tmp/x.png">'), "not in resources/help/images"),
        }
        for name, (graph, expected) in cases.items():
            with self.subTest(name):
                problems = self.guide({"UK/36.html": CONTENTS, "UK/22.html": graph,
                                       "DK/36.html": CONTENTS, "DK/22.html": GRAPH})
                self.assertTrue(any(p.startswith("UK/22.html") and expected in p
                                    for p in problems), problems)

    def test_a_page_without_its_twin_or_contents_entry(self) -> None:
        problems = self.guide({"UK/36.html": CONTENTS, "UK/22.html": GRAPH, "UK/46.html": GRAPH,
                               "DK/36.html": CONTENTS, "DK/22.html": GRAPH})
        self.assertIn("DK/46.html: missing (present in UK)", problems)
        self.assertIn("UK/36.html: does not link 46.html", problems)


if __name__ == "__main__":
    unittest.main()
