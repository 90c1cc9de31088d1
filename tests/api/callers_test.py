#!/usr/bin/env python3
"""The library's C caller in examples/ as a user sets it up: libquillomar.so with its links and
the built scrub.c copied into a fresh folder, run on real files and held against the Python
module's scrub(). (The Python module's own tests are in tests/python/, under pytest.)

    callers_test.py LIBRARY QUILLOMAR_PY SCRUB_C_PROGRAM
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

LIBRARY, MODULE, C_PROGRAM = sys.argv[1:4]
TYPICAL = ("::LF=::SP|::CR=::SP|World=Earth", b"Hello\r\nWorld (of text)\r\n",
           b"Hello  Earth (of text)  \r\n")
ZEBRA_STATUS = "ERROR\r\nThe search string zebra could not be found\r\n"
# The library file and its links (libquillomar.so.1, libquillomar.so), as the package has them.
LIBRARY_FILES = sorted(os.path.join(os.path.dirname(LIBRARY), name)
                       for name in os.listdir(os.path.dirname(LIBRARY))
                       if name.startswith("libquillomar.so"))
CALLERS = LIBRARY_FILES + [MODULE, C_PROGRAM]


class Callers(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quillomar-callers-")
        self.addCleanup(shutil.rmtree, self.folder)
        for source in CALLERS:
            shutil.copy2(source, self.folder, follow_symlinks=False)
        sys.path.insert(0, self.folder)
        self.addCleanup(sys.path.remove, self.folder)
        import quillomar
        self.quillomar = quillomar
        self.quillomar.load(self.folder)

    def write(self, name, data):
        path = os.path.join(self.folder, name)
        with open(path, "wb") as f:
            f.write(data)
        return path

    def read(self, path):
        with open(path, "rb") as f:
            return f.read()

    def assert_only_files(self, *names):
        """The folder holds the copied callers and these files: no part of an output left."""
        callers = {os.path.basename(p) for p in CALLERS}
        self.assertEqual(sorted(set(os.listdir(self.folder)) - callers - {"__pycache__"}),
                         sorted(names))

    def run_c(self, *arguments, stdin=None, stdout=subprocess.PIPE):
        program = os.path.join(self.folder, os.path.basename(C_PROGRAM))
        return subprocess.run([program, *arguments], stdin=stdin, stdout=stdout,
                              stderr=subprocess.PIPE, timeout=30)

    def test_c_program_whole(self):
        command, text, expected = TYPICAL
        raw = self.write("RawData.txt", text)
        run = self.run_c(command, raw)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, expected, b"SUCCESS\r\n"))
        with open(raw, "rb") as stdin:
            run = self.run_c(command, stdin=stdin)
        self.assertEqual((run.returncode, run.stdout), (0, expected))
        run = self.run_c("::STF=ZEBRA|::SOE=F", raw)
        self.assertEqual((run.returncode, run.stderr.decode()), (1, ZEBRA_STATUS))
        run = self.run_c("a=b", os.path.join(self.folder, "none.txt"))
        self.assertEqual(run.returncode, 2)
        self.assertIn(b"none.txt", run.stderr)
        # An output that cannot be written is a failure, not a SUCCESS.
        with open("/dev/full", "wb") as full:
            run = self.run_c(command, raw, stdout=full)
        self.assertEqual(run.returncode, 2)
        self.assertIn(b"standard output", run.stderr)

    def test_c_program_streamed(self):
        # Each streamed run gives scrub()'s bytes in the output file, or leaves it as it was.
        text = b"one two three\r\nBEGIN xa END\nzebra-less\r\n" * 3000
        source = self.write("in.txt", text)
        for command in (TYPICAL[0], "::STT=missing|::CNT=3|o=0", "::STF=ZEBRA|::SOE=F",
                        "::CNT=abc|a=b"):
            with self.subTest(command=command):
                target = self.write("out.txt", b"an earlier output")
                status, output = self.quillomar.scrub(command, text)
                run = self.run_c(command, source, target)
                self.assertEqual((run.returncode, run.stderr.decode()),
                                 (0 if status == "SUCCESS\r\n" else 1, status))
                self.assertEqual(run.stdout, b"")
                self.assertTrue(self.read(target) == (output or b"an earlier output"),
                                "the streamed output differs")
                self.assert_only_files("in.txt", "out.txt")
        # Into the input file itself, and from a file that is not there.
        status, output = self.quillomar.scrub("o=0", text)
        self.assertEqual(self.run_c("o=0", source, source).returncode, 0)
        self.assertTrue(self.read(source) == output, "the output in place differs")
        run = self.run_c("a=b", os.path.join(self.folder, "none.txt"), target)
        self.assertEqual(run.returncode, 2)
        self.assertIn(b"none.txt", run.stderr)
        self.assert_only_files("in.txt", "out.txt")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
