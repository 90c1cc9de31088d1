#!/usr/bin/env python3
"""The library's callers in examples/ as a user sets them up: libquillomar.so, quillomar.py and
the built C example copied into a fresh folder, run on real files.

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


class Callers(unittest.TestCase):
    def setUp(self):
        self.folder = tempfile.mkdtemp(prefix="quillomar-callers-")
        self.addCleanup(shutil.rmtree, self.folder)
        for source in (LIBRARY, MODULE, C_PROGRAM):
            shutil.copy2(source, self.folder)
        sys.path.insert(0, self.folder)
        self.addCleanup(sys.path.remove, self.folder)
        import quillomar
        self.quillomar = quillomar
        self.quillomar.load(self.folder)

    def test_python_typical_scrub(self):
        command, text, expected = TYPICAL
        self.assertEqual(self.quillomar.scrub(command, text), ("SUCCESS\r\n", expected))

    def test_python_errors(self):
        # An error the run goes on after: the status names it and the text is still scrubbed.
        self.assertEqual(self.quillomar.scrub("::STF=ZEBRA|::SOE=F", b"no such animal"),
                         (ZEBRA_STATUS, b"no such animal\r\n"))
        # An error that stops the run: no output.
        status, output = self.quillomar.scrub("::CNT=abc|a=b", b"xay")
        self.assertTrue(status.startswith("ERROR\r\n") and "'abc'" in status, status)
        self.assertIsNone(output)
        with self.assertRaises(TypeError):
            self.quillomar.scrub("a=b", "not bytes")

    def test_python_names_a_missing_library(self):
        empty = tempfile.mkdtemp(dir=self.folder)
        with self.assertRaisesRegex(self.quillomar.QuillomarError, "libquillomar.so"):
            self.quillomar.load(empty)

    def test_python_finds_the_dll_of_its_bitness_in_the_windows_package(self):
        # The Windows package's layout: the DLLs in x64/ and x86/, the module in examples/.
        top = tempfile.mkdtemp(dir=self.folder)
        for machine in ("x64", "x86"):
            os.mkdir(os.path.join(top, machine))
            open(os.path.join(top, machine, "quillomar.dll"), "wb").close()
        os.mkdir(os.path.join(top, "examples"))
        shutil.copy2(MODULE, os.path.join(top, "examples"))
        find = """import sys; sys.path.insert(0, sys.argv[1]); import quillomar
print(quillomar._find(None, windows=True, bits=int(sys.argv[2])))"""
        for bits, machine in ((64, "x64"), (32, "x86")):
            run = subprocess.run([sys.executable, "-c", find, os.path.join(top, "examples"),
                                  str(bits)], capture_output=True, text=True, timeout=30)
            self.assertEqual(run.stdout.strip(), os.path.join(top, machine, "quillomar.dll"),
                             run.stderr)
        # A folder given with the DLL in it, and one without.
        self.assertEqual(self.quillomar._find(os.path.join(top, "x86"), True, 32),
                         os.path.join(top, "x86", "quillomar.dll"))
        with self.assertRaisesRegex(self.quillomar.QuillomarError, r"x64.quillomar\.dll"):
            self.quillomar._find(os.path.join(top, "examples"), True, 64)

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
