#!/usr/bin/env python3
"""Tests of the text compiler and the coverage and quality checks on small sources."""

from __future__ import annotations

import io
import os
import sys
import tempfile
import unittest
from contextlib import redirect_stderr, redirect_stdout

TOOLS = os.path.join(os.path.dirname(os.path.abspath(__file__)), "..", "..", "tools", "texts")
sys.path.insert(0, os.path.abspath(TOOLS))

import check_coverage  # noqa: E402
import check_english  # noqa: E402
import check_quality  # noqa: E402
import compile_texts  # noqa: E402
import gen_balancepair  # noqa: E402
import gen_signpair  # noqa: E402

TEXTS = os.path.abspath(os.path.join(TOOLS, "..", "..", "resources", "texts"))

GOOD = """# sample
=== SUAR
MTitle: %X5 Sun in Aries
Title: courage, initiative
%X1 acts first and thinks later, and %Z
sees the spark at once.

%X1 also learns patience with a path\\way.

=== Q52
Breaks: lines
Title:
First help paragraph.

Second help paragraph.
"""


def run(func, argv):
    out, err = io.StringIO(), io.StringIO()
    with redirect_stdout(out), redirect_stderr(err):
        status = func(argv)
    return status, out.getvalue(), err.getvalue()


class TextToolsTest(unittest.TestCase):
    def setUp(self):
        self.tmp = tempfile.TemporaryDirectory()
        self.src = os.path.join(self.tmp.name, "src")
        os.mkdir(self.src)
        self.out = os.path.join(self.tmp.name, "out.tsv")

    def tearDown(self):
        self.tmp.cleanup()

    def write(self, name, content):
        with open(os.path.join(self.src, name), "w", encoding="utf-8") as f:
            f.write(content)

    def compile(self):
        return run(compile_texts.main, ["compile_texts.py", self.src, self.out])

    def test_compiles_records_with_paragraph_marks_and_escapes(self):
        self.write("a.txt", GOOD)
        status, _, err = self.compile()
        self.assertEqual(status, 0, err)
        with open(self.out, encoding="utf-8") as f:
            lines = f.read().split("\n")
        self.assertEqual(lines[0], "Code\tMTitle\tTitle\tTextK")
        self.assertEqual(lines[1], "Q52\t\t\tFirst help paragraph. \\nSecond help paragraph.")
        self.assertEqual(lines[2], "SUAR\t%X5 Sun in Aries\tcourage, initiative\t"
                         "%X1 acts first and thinks later, and %Z sees the spark at once."
                         "`%X1 also learns patience with a path\\\\way.")
        self.assertEqual(lines[3], "")
        self.assertEqual(len(lines), 4)

    def test_rejects_faults_naming_file_and_line(self):
        cases = [
            ("=== SUAR\nTitle: t\n\n", "b.txt:1: record SUAR: empty text"),
            ("\n=== SUAR\nTitle: t\nIt has %Y here.\n", "unknown placeholder '%Y'"),
            ("=== SUAR\nTitle: t\nLove %X7 now.\n", "unknown placeholder '%X7'"),
            ("=== SUAR\nTitle: t\nWhat then? %X1 waits.\n", "would not be capitalised"),
            ("=== SUAR\nTitle: t\nNo stop\n\n%X1 waits.\n", "ends with a full stop"),
            ("=== SUAR\nTitle: %X fire\nText.\n", "must not hold placeholders"),
            ("=== SUAR/M\nTitle:\nNo heading here.\n", "'Heading|text'"),
            ("=== SUAR/K\nTitle:\nWith %X this.\n", "must not hold placeholders"),
            ("=== SUZZ9\nTitle:\nText.\n", "not an interpretation code"),
            ("=== SUAR\nTitle: t\nNo full stop at the end\n", "must end with a full stop"),
        ]
        for content, message in cases:
            with self.subTest(message=message):
                self.write("b.txt", content)
                status, _, err = self.compile()
                self.assertEqual(status, 1)
                self.assertIn(message, err)
                self.assertIn("b.txt:", err)

    def test_duplicate_code_names_both_places(self):
        self.write("a.txt", GOOD)
        self.write("b.txt", "\n\n=== SUAR\nTitle: t\nOther text.\n")
        status, _, err = self.compile()
        self.assertEqual(status, 1)
        self.assertIn("b.txt:3: duplicate code SUAR (first at", err)
        self.assertIn("a.txt:2)", err)

    def test_failed_compile_keeps_previous_output(self):
        with open(self.out, "w", encoding="utf-8") as f:
            f.write("old")
        self.write("a.txt", "=== SUAR\nTitle: t\n\n")
        status, _, _ = self.compile()
        self.assertEqual(status, 1)
        with open(self.out, encoding="utf-8") as f:
            self.assertEqual(f.read(), "old")
        self.assertEqual(os.listdir(self.tmp.name).count("out.tsv"), 1)

    def test_unreadable_source_is_reported(self):
        with open(os.path.join(self.src, "bad.txt"), "wb") as f:
            f.write(b"=== SUAR\n\xff\xfe text.\n")
        status, _, err = self.compile()
        self.assertEqual(status, 1)
        self.assertIn("bad.txt:1: not valid UTF-8", err)

    def test_coverage_fails_only_for_families_listed_complete(self):
        self.write("a.txt", GOOD)
        saved = list(check_coverage.COMPLETE_FAMILIES)
        try:
            check_coverage.COMPLETE_FAMILIES[:] = []
            status, out, _ = run(check_coverage.main, ["check_coverage.py", self.src])
            self.assertEqual(status, 0)
            self.assertRegex(out, r"sign\s+1\s+96\s+in progress")
            check_coverage.COMPLETE_FAMILIES[:] = ["sign"]
            status, out, _ = run(check_coverage.main, ["check_coverage.py", self.src])
            self.assertEqual(status, 1)
            self.assertIn("missing SUTA", out)
        finally:
            check_coverage.COMPLETE_FAMILIES[:] = saved

    def test_coverage_requires_every_insert_of_a_used_placeholder(self):
        self.write("a.txt", "=== SU05\nTitle: t\nJoy in play. %PS\n\n=== SUAR/K\nTitle:\nBold.\n")
        status, _, err = run(check_coverage.main, ["check_coverage.py", self.src])
        self.assertEqual(status, 1)
        self.assertIn("SU05 uses %PS but lacks SUTA/K", err)

    def test_quality_flags_identical_and_near_duplicate_texts(self):
        base = ("%X1 brings a steady warmth to every shared plan and likes to see promises "
                "kept in small daily ways, so that trust can grow without hurry or drama.")
        near = base.replace("steady", "gentle")
        other = ("A restless curiosity drives this placement towards travel, study and long "
                 "conversations that open new horizons for both partners over the years.")
        self.write("a.txt", f"=== SUAR\nTitle: t\n{base}\n\n=== SUTA\nTitle: t\n{near}\n\n"
                   f"=== SUGE\nTitle: t\n{other}\n\n=== SUCN\nTitle: t\n{other}\n")
        status, out, _ = run(check_quality.main, ["check_quality.py", self.src])
        self.assertEqual(status, 1)
        self.assertIn("identical texts: SUGE SUCN", out)
        self.assertIn("near-duplicate: SUAR", out)
        self.assertNotIn("near-duplicate: SUGE", out)

    def test_quality_flags_a_sentence_repeated_within_a_text(self):
        self.write("a.txt", "=== SUAR\nTitle: t\nTrust grows slowly. It lasts. Trust grows slowly.\n")
        status, out, _ = run(check_quality.main, ["check_quality.py", self.src])
        self.assertEqual(status, 1)
        self.assertIn("repeated sentence in SUAR", out)

    def test_quality_passes_distinct_texts(self):
        self.write("a.txt", GOOD)
        status, out, _ = run(check_quality.main, ["check_quality.py", self.src])
        self.assertEqual(status, 0, out)
        self.assertRegex(out, r"sign\s+1")

    def quality_of(self, language, content):
        """check_quality on one source file in a folder named like a language."""
        src = os.path.join(self.tmp.name, language)
        os.makedirs(src, exist_ok=True)
        with open(os.path.join(src, "a.txt"), "w", encoding="utf-8") as f:
            f.write(content)
        return run(check_quality.main, ["check_quality.py", src])

    def test_quality_flags_each_editorial_fault(self):
        # (language, source, expected message); each source is otherwise clean.
        many = "".join(f"=== SU{s}\nTitle: t\nA fresh start for sign {s}. Show love in the "
                       "other's way as well as your own.\n\n"
                       for s in ("AR", "TA", "GE", "CN"))
        cases = [
            ("UK", "=== VE/SU\nMTitle: Venus and Sun, shared\nTitle: t\nWarmth and affection "
                   "come naturally between you.\n", "unconditional harmony claim"),
            ("UK", "=== JU/NN\nTitle: t\nIn both directions you bring each other luck.\n",
             "unconditional harmony claim"),
            ("UK", "=== 4XB\nTitle: t\nSeveral contacts reach %X5 Venus, so %X feels loved "
                   "and appreciated.\n", "unconditional harmony claim"),
            ("UK", "=== 1XB\nMTitle: Warmth and respect: well met\nTitle: t\n%X5 Sun is "
                   "touched by several contacts.\n", "band title reads strength as fulfilment"),
            ("DK", "=== 2XB\nTitle: t\n%X føler sig som regel følelsesmæssigt hjemme hos "
                   "%Z.\n", "unconditional harmony claim"),
            ("UK", many, "sentence in 4 sign records (limit 3)"),
            ("UK", "=== VEAR/VEAQ\nTitle: t\n%Z loves as a friend, with tolerance. An "
                   "Aquarius Venus loves as a friend first.\n", "phrase twice: loves as a friend"),
            ("UK", "=== MO+NN\nTitle: t\n%X3 feelings lead towards growth.\n",
             "text opens with %X3 before anyone is named"),
            ("UK", "=== DR01\nTitle: t\nA partner may bring out a side of %X4 not yet lived."
                   "\n", "'of %X4' without %X or %X1"),
            ("UK", "=== VE+SA/M\nTitle: t\nIn a man|A man with this aspect fears for his "
                   "independence.\n", "gendered word 'his'"),
            ("DK", "=== SAX-NNZ/F\nTitle: t\nHos en kvinde|Som kvinde holder %X %Z op på %X3 "
                   "egne høje standarder.\n", "after its own subject write sin"),
            ("DK", "=== MA03\nTitle: t\nKraftfuld tale, åndelig energi og debat.\n",
             "'åndelig' means spiritual"),
            ("DK", "=== SUX+ASZ\nTitle: Sol til Ascendant: let kontakt\n%X5 Sol møder %Z5 "
                   "ascendant.\n", "the Danish term is 'ascendanten'"),
        ]
        for language, content, message in cases:
            with self.subTest(message=message, language=language):
                status, out, _ = self.quality_of(language, content)
                self.assertEqual(status, 1, out)
                self.assertIn(message, out)

    def test_quality_passes_what_the_editorial_checks_allow(self):
        # Conditional claims, a possessive after a name, a Danish possessive
        # in a subordinate clause and "åndelig" for the spiritual are sound.
        ok = [
            ("UK", "=== VE/SU\nTitle: t\nWhether this link comes easily or with some "
                   "nervousness, warmth can grow between you.\n"),
            ("UK", "=== 4XB\nMTitle: Romance and riches: strongly touched\nTitle: t\nSeveral "
                   "contacts reach %X5 Venus: love is a strong theme, for good or ill.\n"),
            ("UK", "=== MO+NN\nTitle: t\n%X5 feelings lead towards growth; %X3 moods matter."
                   "\n"),
            ("DK", "=== SA09\nTitle: t\n%X bør sørge for, at %X3 egne behov bliver hørt.\n"),
            ("DK", "=== MAAR/F\nTitle: t\nHos en kvinde|Mars giver %X %X3 egen drivkraft.\n"),
            ("DK", "=== NE09\nTitle: t\nEn åndelig søgen præger %X.\n"),
        ]
        for language, content in ok:
            with self.subTest(content=content):
                status, out, _ = self.quality_of(language, content)
                self.assertEqual(status, 0, out)

    def test_quality_figures(self):
        status, out, _ = self.quality_of(
            "UK", "=== MAX+SUZ/M\nTitle: t\nFor a man|As a man, %X backs %Z5 goals.\n\n"
                  "=== MAX+SUZ/F\nTitle: t\nFor a woman|As a woman, %X finds %Z5 courage "
                  "attractive.\n")
        self.assertEqual(status, 0, out)
        self.assertNotIn("sex-specific", out)
        _, out, _ = run(check_quality.main, ["check_quality.py",
                                             os.path.join(self.tmp.name, "UK"), "--figures"])
        self.assertIn("sex supplements with sex-specific content: 1 of 2", out)

    def test_english_check_flags_english_and_passes_danish(self):
        self.write("a.txt", "=== SUAR\nTitle: mod, initiativ\n%X1 handler først og tænker "
                   "bagefter, og %Z ser gnisten med det samme. I to kan have det sjovt, og "
                   "for at det skal holde, må I love hinanden tålmodighed. Her er en and "
                   "på søen.\n\n"
                   "=== SUTA\nTitle: ro\n%X1 viser sin varme. Then %X1 shows warmth.\n\n"
                   "=== SUGE\nTitle: the mind\nNysgerrighed.\n\n"
                   "=== SUCN\nTitle: omsorg\nSo it is in a home.\n")
        status, out, _ = run(check_english.main, ["check_english.py", self.src])
        self.assertEqual(status, 1)
        self.assertNotIn("SUAR", out)
        self.assertRegex(out, r"a\.txt:\d+: SUTA: English words: then shows")
        self.assertIn("SUGE: English words: the", out)
        self.assertIn("SUCN: English words: a in is", out)
        self.assertIn("4 records, 3 with English words", out)
        self.write("a.txt", GOOD.replace("acts first and thinks later", "handler"))
        status, out, _ = run(check_english.main, ["check_english.py", self.src])
        self.assertEqual(status, 1)
        self.write("a.txt", "=== SUAR\nTitle: mod\nEn Sol i Vædderen viser mod.\n")
        status, out, _ = run(check_english.main, ["check_english.py", self.src])
        self.assertEqual(status, 0, out)

    def test_generated_families_match_their_generators(self):
        # The committed sign-pair and element-pair files of each language are
        # what their generators write: an edit belongs in the tables.
        for gen, name in ((gen_signpair, "signpair.txt"), (gen_balancepair, "balancepair.txt")):
            for language in ("UK", "DK"):
                with self.subTest(file=name, language=language):
                    status, _, err = run(gen.main, ["gen", "--language", language, self.out])
                    self.assertEqual(status, 0, err)
                    with open(self.out, encoding="utf-8") as f, \
                            open(os.path.join(TEXTS, language, name), encoding="utf-8") as g:
                        self.assertTrue(f.read() == g.read(),
                                        f"{language}/{name} differs from its generator")
        status, _, _ = run(gen_signpair.main, ["gen", "--language", "XX", self.out])
        self.assertEqual(status, 2)


if __name__ == "__main__":
    unittest.main()
