#!/usr/bin/env python3
"""The library's callers in examples/ as a user sets them up: libquillomar.so with its links,
quillomar.py and the built C example copied into a fresh folder, run on real files.

    callers_test.py LIBRARY QUILLOMAR_PY SCRUB_C_PROGRAM
"""
import errno
import os
import shutil
import subprocess
import sys
import tempfile
import unittest
from unittest import mock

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

    def test_python_file_scrub_gives_the_bytes_of_scrub(self):
        text = b"one two three\r\nBEGIN xa END\nzebra-less\r\n"
        cases = [
            (TYPICAL[0], text),
            ("::STT=BEGIN|::ENT=END|a=b", text),
            # The window falls back to the text's start: the file is read a second time.
            ("::STT=missing|::CNT=3|o=0", text),
            # An error the run goes on after, and one that stops it.
            ("::STF=ZEBRA|::SOE=F", text),
            ("::CNT=abc|a=b", text),
            ("a=b", b""),
        ]
        for command, data in cases:
            with self.subTest(command=command, data=data):
                source = self.write("in.txt", data)
                target = os.path.join(self.folder, "out.txt")
                status, output = self.quillomar.scrub(command, data)
                self.assertEqual(self.quillomar.scrub_file(command, source, target),
                                 (status, None if output is None else len(output)))
                if output is None:
                    self.assert_only_files("in.txt")
                else:
                    self.assertEqual(self.read(target), output)
                    self.assert_only_files("in.txt", "out.txt")
                    os.remove(target)

    def test_python_file_scrub_of_several_megabytes_and_in_place(self):
        data = b"".join(b"line %d of the text\n" % i for i in range(400000))  # about 9 MB
        command = "::LF=::SP|o=0|text=TEXT"
        status, output = self.quillomar.scrub(command, data)
        self.assertEqual(status, "SUCCESS\r\n")
        source = self.write("big.txt", data)
        target = os.path.join(self.folder, "big-out.txt")
        self.assertEqual(self.quillomar.scrub_file(command, source, target), (status, len(output)))
        self.assertTrue(self.read(target) == output, "the streamed output differs")
        # Into the input file itself: it is read whole before the output replaces it.
        self.assertEqual(self.quillomar.scrub_file(command, source, source), (status, len(output)))
        self.assertTrue(self.read(source) == output, "the output in place differs")
        self.assert_only_files("big.txt", "big-out.txt")

    def test_python_file_scrub_stopped_leaves_the_output_as_it_was(self):
        source = self.write("in.txt", b"xay\r\n" * 50000)
        target = self.write("out.txt", b"an earlier output")
        status, length = self.quillomar.scrub_file("::CNT=abc|a=b", source, target)
        self.assertTrue(status.startswith("ERROR\r\n") and "'abc'" in status, status)
        self.assertIsNone(length)
        self.assertEqual(self.read(target), b"an earlier output")
        self.assert_only_files("in.txt", "out.txt")

    def test_python_file_scrub_raises_what_failed_inside_a_callback(self):
        # A reader or writer that fails part-way: the exception is raised after the run it
        # stopped, an OSError naming its file, and nothing of the output is left.
        real_open = open
        source = self.write("in.txt", b"xay\r\n" * 200000)
        target = self.write("out.txt", b"an earlier output")

        def failing(method, failure):
            def open_failing(path, mode="r", *args, **kwargs):
                f = real_open(path, mode, *args, **kwargs)
                calls = [0]
                wrapped = getattr(f, method)

                def fail_after_first(*a):
                    calls[0] += 1
                    if calls[0] > 1:
                        raise failure
                    return wrapped(*a)
                if (method == "readinto") == ("r" in mode):
                    setattr(f, method, fail_after_first)
                return f
            return open_failing

        cases = [
            ("readinto", OSError(errno.EIO, "Input/output error"), OSError, source),
            ("write", OSError(errno.ENOSPC, "No space left on device"), OSError, target),
            ("readinto", KeyboardInterrupt(), KeyboardInterrupt, None),
        ]
        for method, failure, kind, named in cases:
            with self.subTest(method=method, failure=failure):
                with mock.patch.object(self.quillomar, "open", failing(method, failure),
                                       create=True):
                    with self.assertRaises(kind) as raised:
                        self.quillomar.scrub_file("a=b", source, target)
                if named:
                    self.assertEqual(raised.exception.filename, named)
                self.assertEqual(self.read(target), b"an earlier output")
                self.assert_only_files("in.txt", "out.txt")

    def test_python_file_scrub_from_a_pipe(self):
        # A text that cannot start over: scrubbed where the window needs no second reading,
        # refused with the reason where it does. The pipe holds the whole text before the run,
        # so that no writer waits on it.
        data = b"one two three\r\n"
        target = os.path.join(self.folder, "out.txt")
        for command, expected in (("o=0", ("SUCCESS\r\n", b"0ne tw0 three\r\n")),
                                  ("::STT=missing|::CNT=3|o=0", None)):
            with self.subTest(command=command):
                read_end, write_end = os.pipe()
                self.addCleanup(os.close, read_end)
                os.write(write_end, data)
                os.close(write_end)
                status, length = self.quillomar.scrub_file(command, "/dev/fd/%d" % read_end,
                                                           target)
                if expected:
                    self.assertEqual((status, self.read(target)), expected)
                    os.remove(target)
                else:
                    self.assertIn("the caller's reader cannot start the text again", status)
                    self.assertIsNone(length)
                self.assert_only_files()

    def test_python_file_scrub_names_a_missing_input_file(self):
        missing = os.path.join(self.folder, "none.txt")
        target = os.path.join(self.folder, "out.txt")
        with self.assertRaises(FileNotFoundError) as raised:
            self.quillomar.scrub_file("a=b", missing, target)
        self.assertEqual(raised.exception.filename, missing)
        self.assertIn("none.txt", str(raised.exception))
        self.assert_only_files()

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
