#!/usr/bin/env python3
"""examples/scrub.c built as its users build it, each build run on a file and held against the
program's own bytes for the same command string and text:
- with the line its comment gives for a clone, in a folder laid out as a built clone;
- against the library installed for developers (cmake --install --component Development), found
  by CMake's find_package(Quillomar) and by pkg-config;
and the library itself needs nothing beyond the C and C++ runtime: no toolkit, no display.

    c_builds_test.py SOURCE_DIR BUILD_DIR PROGRAM LIBRARY CMAKE
"""
import os
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE, BUILD, PROGRAM, LIBRARY, CMAKE = sys.argv[1:6]
EXAMPLE = os.path.join(SOURCE, "examples", "scrub.c")
COMMANDS = ["::LF=::SP|::CR=::SP|World=Earth", "::STT=missing|::CNT=3|o=0", "::CNT=abc|a=b"]
TEXT = b"Hello\r\nWorld (of text)\nsecond World\r\n" * 200


def documented_line(where):
    """The build line of scrub.c's comment under the line that names where it is run."""
    with open(EXAMPLE) as f:
        lines = f.read().splitlines()
    for i, line in enumerate(lines):
        if line.startswith(" * Built at the top of " + where):
            return lines[i + 1].lstrip(" *")
    raise AssertionError("scrub.c's comment has no build line for " + where)


def read(path):
    with open(path, "rb") as f:
        return f.read()


def run(arguments, **kwargs):
    done = subprocess.run(arguments, capture_output=True, timeout=300, **kwargs)
    if done.returncode != 0:
        raise AssertionError("%s ended with %d:\n%s%s" % (arguments, done.returncode,
                                                          done.stdout.decode(), done.stderr.decode()))
    return done


class Builds(unittest.TestCase):
    @classmethod
    def setUpClass(cls):
        # The program's files for each command string, from a run in a program folder of its own.
        cls.root = tempfile.mkdtemp(prefix="quillomar-c-builds-")
        cls.raw = os.path.join(cls.root, "text.txt")
        with open(cls.raw, "wb") as f:
            f.write(TEXT)
        cls.expected = {}
        environment = {k: v for k, v in os.environ.items()
                       if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
        for command in COMMANDS:
            folder = tempfile.mkdtemp(dir=cls.root)
            program = os.path.join(folder, "Quillomar")
            shutil.copy2(PROGRAM, program)
            shutil.copy2(cls.raw, os.path.join(folder, "RawData.txt"))
            subprocess.run([program, command], env=environment, capture_output=True, timeout=60)
            status = read(os.path.join(folder, "ScrubSemaphore.txt"))
            output_file = os.path.join(folder, "ModData.txt")
            output = read(output_file) if os.path.exists(output_file) else None
            cls.expected[command] = (status, output)

    @classmethod
    def tearDownClass(cls):
        shutil.rmtree(cls.root)

    def assert_gives_the_programs_bytes(self, scrub):
        """scrub, a built scrub.c, gives the program's status and output, whole and streamed."""
        for command in COMMANDS:
            with self.subTest(program=scrub, command=command):
                status, output = self.expected[command]
                whole = subprocess.run([scrub, command, self.raw], capture_output=True, timeout=60)
                self.assertEqual(whole.stderr, status)
                self.assertTrue(whole.stdout == (output or b""), "the whole text's output differs")
                target = os.path.join(self.root, "streamed.txt")
                streamed = subprocess.run([scrub, command, self.raw, target], capture_output=True,
                                          timeout=60)
                self.assertEqual(streamed.stderr, status)
                self.assertEqual(os.path.exists(target), output is not None)
                if output is not None:
                    self.assertTrue(read(target) == output,
                                    "the streamed output differs")
                    os.remove(target)

    def test_the_clone_line_in_a_built_clone(self):
        clone = tempfile.mkdtemp(dir=self.root)
        os.makedirs(os.path.join(clone, "examples"))
        os.makedirs(os.path.join(clone, "api", "include"))
        os.makedirs(os.path.join(clone, "build", "api"))
        shutil.copy2(EXAMPLE, os.path.join(clone, "examples"))
        shutil.copy2(os.path.join(SOURCE, "api", "include", "quillomar.h"),
                     os.path.join(clone, "api", "include"))
        library_folder = os.path.dirname(LIBRARY)
        for name in os.listdir(library_folder):
            if name.startswith("libquillomar.so"):
                shutil.copy2(os.path.join(library_folder, name),
                             os.path.join(clone, "build", "api"), follow_symlinks=False)
        run(["sh", "-c", documented_line("a clone")], cwd=clone)
        self.assert_gives_the_programs_bytes(os.path.join(clone, "build", "scrub"))

    def test_the_installed_library_with_find_package_and_pkg_config(self):
        prefix = os.path.join(self.root, "prefix")
        run([CMAKE, "--install", BUILD, "--component", "Development", "--prefix", prefix])
        # The library under its soname, with the links a linker and ctypes open.
        lib = os.path.join(prefix, "lib")
        self.assertEqual(os.readlink(os.path.join(lib, "libquillomar.so")), "libquillomar.so.1")
        self.assertEqual(os.readlink(os.path.join(lib, "libquillomar.so.1")),
                         os.path.basename(LIBRARY))

        caller = os.path.join(self.root, "find-package")
        run([CMAKE, "-S", os.path.join(SOURCE, "tests", "api", "installed"), "-B", caller,
             "-DCMAKE_PREFIX_PATH=" + prefix, "-DQUILLOMAR_EXAMPLE=" + EXAMPLE])
        run([CMAKE, "--build", caller])
        self.assert_gives_the_programs_bytes(os.path.join(caller, "scrub"))

        environment = dict(os.environ, PKG_CONFIG_PATH=os.path.join(lib, "pkgconfig"))
        flags = run(["pkg-config", "--cflags", "--libs", "quillomar"], env=environment)
        libdir = run(["pkg-config", "--variable=libdir", "quillomar"], env=environment)
        program = os.path.join(self.root, "scrub-pkg-config")
        run(["cc", EXAMPLE, *flags.stdout.decode().split(),
             "-Wl,-rpath," + libdir.stdout.decode().strip(), "-o", program])
        needed = run(["objdump", "-p", program]).stdout.decode()
        self.assertIn("NEEDED               libquillomar.so.1", needed)
        self.assert_gives_the_programs_bytes(program)

    def test_the_library_needs_only_the_c_and_cpp_runtime(self):
        # A caller that loads it on a machine without Qt or X gets no missing library.
        runtime = {"libc.so.6", "libm.so.6", "libstdc++.so.6", "libgcc_s.so.1"}
        dynamic = run(["objdump", "-p", LIBRARY]).stdout.decode().splitlines()
        needed = {line.split()[1] for line in dynamic if line.split()[:1] == ["NEEDED"]}
        self.assertTrue(needed, "objdump names no library that " + LIBRARY + " needs")
        self.assertLessEqual(needed, runtime)


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1])
