#!/usr/bin/env python3
"""bench/compare's texts, pairs and arguments, without timing anything: the prose made of the
licence texts, the pairs drawn from it, the command strings they make, the cases it accepts and
the prose cases skipped when the licence texts are missing.

  compare_test.py BENCH_COMPARE
"""
import argparse
import contextlib
import importlib.machinery
import importlib.util
import io
import os
import re
import subprocess
import sys
import tempfile
import unittest

COMPARE = None


def load(path):
    loader = importlib.machinery.SourceFileLoader("bench_compare", path)
    found = importlib.util.spec_from_loader("bench_compare", loader)
    module = importlib.util.module_from_spec(found)
    loader.exec_module(module)
    return module


class ProseText(unittest.TestCase):
    def test_each_licence_once_with_cr_lf_and_no_other_text(self):
        with tempfile.TemporaryDirectory() as folder:
            def put(name, data):
                with open(os.path.join(folder, name), "wb") as f:
                    f.write(data)
            put("A-1", b"First line.\nSecond line.\n\n")
            os.symlink("A-1", os.path.join(folder, "A"))       # one text under two names
            put("B", b"Tab\there, form feed\x0c\r\nend")        # CR LF already, no last line end
            put("C", b"caf\xc3\xa9\n")                          # not ASCII: left out
            put("D", b"\n\n")                                   # nothing in it
            os.mkdir(os.path.join(folder, "E"))
            block = COMPARE.prose_block(folder)
        self.assertEqual(block, b"First line.\r\nSecond line.\r\n\r\n"
                                b"Tab\there, form feed\x0c\r\nend\r\n")

    def test_no_folder_or_no_texts_is_none(self):
        with tempfile.TemporaryDirectory() as folder:
            self.assertIsNone(COMPARE.prose_block(folder))
            self.assertIsNone(COMPARE.prose_block(os.path.join(folder, "missing")))

    def test_written_text_is_whole_cr_lf_lines_up_to_the_size(self):
        block = b"one two\r\nthree\r\n"
        with tempfile.TemporaryDirectory() as folder:
            path = os.path.join(folder, "text")
            for size in (5, 16, 40, 3 * COMPARE.MB + 7):
                COMPARE.write_text(path, size, block)
                with open(path, "rb") as f:
                    data = f.read()
                self.assertLessEqual(len(data), size)
                self.assertGreater(len(data), size - len(block))
                self.assertTrue(data.endswith(b"\r\n") or not data, size)
                self.assertNotIn(b"\n", data.replace(b"\r\n", b""))
                self.assertEqual(data, (block * (size // len(block) + 1))[:len(data)])


@unittest.skipUnless(os.path.isdir("/usr/share/common-licenses"), "no licence texts")
class ProsePairs(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        cls.block = COMPARE.prose_block("/usr/share/common-licenses")

    def assert_sound_command(self, pairs, ignore_case):
        entries = COMPARE.command_string(pairs, ignore_case).split("|")
        self.assertLessEqual(len(entries), 100)
        for entry in entries:
            # One '=' between search and replacement, and no ':' but those of codes.
            self.assertEqual(entry.count("="), 1, entry)
            self.assertNotRegex(re.sub(r"::[A-Z]+", "", entry), ":", entry)

    def test_every_pair_finds_something_when_its_turn_comes(self):
        for pairs, _ in (COMPARE.prose_ten_pairs(self.block),
                         COMPARE.prose_hundred_pairs(self.block, 1, False)):
            text = self.block.decode("ascii")
            for old, new in pairs:
                self.assertIn(old, text, (old, new))
                self.assertNotEqual(old, new)
                text = text.replace(old, new)

    def test_pairs_make_commands_the_program_reads_as_meant(self):
        self.assertEqual(len(COMPARE.prose_ten_pairs(self.block)[0]), 10)
        # Ignoring case, the option takes one of the hundred places.
        for seed in (1, 2, 3):
            pairs, ignore_case = COMPARE.prose_hundred_pairs(self.block, seed, True)
            self.assertTrue(ignore_case)
            self.assertTrue(98 <= len(pairs) <= 100)
            self.assert_sound_command(pairs, ignore_case)

    def test_the_same_pairs_with_case_and_without_and_another_seed_draws_others(self):
        with_case = COMPARE.prose_hundred_pairs(self.block, 1, False)[0]
        self.assertEqual(with_case, COMPARE.prose_hundred_pairs(self.block, 1, True)[0])
        self.assertNotEqual(with_case, COMPARE.prose_hundred_pairs(self.block, 2, False)[0])
        kinds = [(len(o), len(n) - len(o)) for o, n in with_case]
        self.assertIn((1, 0), kinds)                                # a character for another
        self.assertIn((2, -1), kinds)                               # two letters to one
        self.assertTrue(any(d == 2 for _, d in kinds))              # a word for a longer one


class Arguments(unittest.TestCase):
    def run_compare(self, *argv):
        return subprocess.run([sys.executable, COMPARE.__file__] + list(argv),
                              stdout=subprocess.PIPE, stderr=subprocess.STDOUT, text=True)

    def test_wrong_arguments_end_before_any_run_and_say_why(self):
        for argv, words in (
                (["--cases", "ten,prose-twenty"], "no case prose-twenty"),
                (["--cases", ","], "no case given"),
                (["--size-mb", "0"], "at least one size above 0"),
                (["--program", os.path.join(tempfile.gettempdir(), "no-such-program")],
                 "no such program")):
            result = self.run_compare(*argv)
            self.assertNotEqual(result.returncode, 0, argv)
            self.assertIn(words, result.stdout, argv)
            self.assertNotIn("Traceback", result.stdout, argv)
        self.assertIn("prose-hundred-ic", self.run_compare("--cases", "x").stdout)

    def test_prose_cases_without_licence_texts_are_skipped_and_summed_up_as_such(self):
        with tempfile.TemporaryDirectory() as top:
            args = argparse.Namespace(no_peers=True, peers_up_to_mb=512, seed=1,
                                      licences=os.path.join(top, "none"))
            summary, out = [], io.StringIO()
            with contextlib.redirect_stdout(out):
                COMPARE.run_size(1, args, ["prose-ten", "prose-hundred-ic"], top, summary)
                COMPARE.print_summary("Quillomar", summary)
            self.assertEqual(os.listdir(top), [])
        self.assertIn("prose-ten, prose-hundred-ic: skipped", out.getvalue())
        self.assertEqual([row[0] for row in summary], ["prose-ten", "prose-hundred-ic"])
        self.assertRegex(out.getvalue(), r"prose-hundred-ic +1 MB +- +- +-  skipped")


if __name__ == "__main__":
    COMPARE = load(sys.argv.pop(1))
    unittest.main()
