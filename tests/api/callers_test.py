#!/usr/bin/env python3
"""The library's C caller in examples/ as a user sets it up: libquillomar.so and the built
scrub.c copied into a fresh folder, run on real files. (The Python module's tests are in
tests/python/, under pytest.)

    callers_test.py LIBRARY SCRUB_C_PROGRAM
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

LIBRARY, C_PROGRAM = sys.argv[1:3]
TYPICAL = ("::LF=::SP|::CR=::SP|World=Earth", b"Hello\r\nWorld (of text)\r\n",
           b"Hello  Earth (of text)  \r\n")
ZEBRA_STATUS = "ERROR\r\nThe search string zebra could not be found\r\n"


class Callers(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quillomar-callers-")
        self.addCleanup(shutil.rmtree, self.folder)
        for source in (LIBRARY, C_PROGRAM):
            shutil.copy2(source, self.folder)

    def test_c_program(self):
        command, text, expected = TYPICAL
        raw = os.path.join(self.folder, "RawData.txt")
        with open(raw, "wb") as f:
            f.write(text)
        program = os.path.join(self.folder, os.path.basename(C_PROGRAM))
        run = subprocess.run([program, command, raw], capture_output=True, timeout=30)
        self.assertEqual((run.returncode, run.stdout, run.stderr), (0, expected, b"SUCCESS\r\n"))
        run = subprocess.run([program, "::STF=ZEBRA|::SOE=F", raw], capture_output=True, timeout=30)
        self.assertEqual((run.returncode, run.stderr.decode()), (1, ZEBRA_STATUS))
        run = subprocess.run([program, "a=b", os.path.join(self.folder, "none.txt")],
                             capture_output=True, timeout=30)
        self.assertEqual(run.returncode, 2)
        self.assertIn(b"none.txt", run.stderr)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
