#!/usr/bin/env python3
"""The README's promises to a new user, held against the program:

- the Python and the C quick-start, taken out of README.md as they are written, run at the top of
  a folder laid out as a built clone (its examples/, api/include/ and the library in build/api/);
  every file each writes there holds the bytes the program writes to ModData.txt for the same
  command string and examples/RawData.txt;
- every relative link in README.md and docs/*.md names a file that exists, and a link to a
  heading of a Markdown file names a heading it has.

    readme_test.py SOURCE_DIR PROGRAM LIBRARY
"""
import ast
import glob
import os
import re
import shutil
import subprocess
import sys
import tempfile
import unittest

SOURCE, PROGRAM, LIBRARY = sys.argv[1:4]
README = os.path.join(SOURCE, "README.md")
INPUT = "examples/RawData.txt"


def read(path):
    with open(path, "rb") as f:
        return f.read()


def quick_start(heading, language):
    """The first ```language block under the README's heading `### heading`."""
    text = read(README).decode("utf-8")
    section = re.search(r"^### %s\b.*?(?=^#{1,3} )" % re.escape(heading), text + "\n# end",
                        re.MULTILINE | re.DOTALL)
    if not section:
        raise AssertionError("README.md has no section ### %s" % heading)
    block = re.search(r"^```%s\n(.*?)^```$" % language, section.group(0),
                      re.MULTILINE | re.DOTALL)
    if not block:
        raise AssertionError("README.md's ### %s has no ```%s block" % (heading, language))
    return block.group(1)


def command_string(snippet):
    """The command string the snippet scrubs with: its first string in double quotes, on one
    line, holding "="."""
    found = re.search(r'"([^"\n]*=[^"\n]*)"', snippet)
    if not found:
        raise AssertionError("no command string in the quick-start:\n" + snippet)
    return found.group(1)


def without_display():
    environment = {k: v for k, v in os.environ.items()
                   if k not in ("DISPLAY", "WAYLAND_DISPLAY") and not k.startswith("QUILLOMAR_")}
    environment["LC_ALL"] = "C"
    return environment


def programs_output(command, root):
    """ModData.txt of the program run on examples/RawData.txt in a program folder of its own."""
    folder = tempfile.mkdtemp(dir=root)
    program = os.path.join(folder, "Quillomar")
    shutil.copy2(PROGRAM, program)
    shutil.copy2(os.path.join(SOURCE, INPUT), os.path.join(folder, "RawData.txt"))
    subprocess.run([program, command], env=without_display(), capture_output=True, timeout=60,
                   check=True)
    status = read(os.path.join(folder, "ScrubSemaphore.txt"))
    if status != b"SUCCESS\r\n":
        raise AssertionError("the program reported %r for %r" % (status, command))
    return read(os.path.join(folder, "ModData.txt"))


def built_clone(root):
    """A folder laid out as the top of a built clone, with what the quick-starts use."""
    clone = tempfile.mkdtemp(dir=root)
    shutil.copytree(os.path.join(SOURCE, "examples"), os.path.join(clone, "examples"))
    os.makedirs(os.path.join(clone, "api", "include"))
    shutil.copy2(os.path.join(SOURCE, "api", "include", "quillomar.h"),
                 os.path.join(clone, "api", "include"))
    os.makedirs(os.path.join(clone, "build", "api"))
    library_folder = os.path.dirname(LIBRARY)
    for name in os.listdir(library_folder):
        if name.startswith("libquillomar.so"):
            shutil.copy2(os.path.join(library_folder, name), os.path.join(clone, "build", "api"),
                         follow_symlinks=False)
    return clone


def files_at_top(folder):
    return {name for name in os.listdir(folder) if os.path.isfile(os.path.join(folder, name))}


class QuickStarts(unittest.TestCase):
    def setUp(self):
        self.root = tempfile.mkdtemp(prefix="quillomar-readme-")

    def tearDown(self):
        shutil.rmtree(self.root)

    def assert_writes_the_programs_bytes(self, snippet, run):
        """run(clone) runs the snippet at the clone's top; what it writes there is the program's
        output for the snippet's command string."""
        self.assertIn(INPUT, snippet, "the quick-start does not scrub the bundled example")
        expected = programs_output(command_string(snippet), self.root)
        clone = built_clone(self.root)
        before = files_at_top(clone)
        done = run(clone)
        self.assertEqual(done.returncode, 0, "the quick-start failed:\n%s\n%s%s" % (
            snippet, done.stdout.decode(errors="replace"), done.stderr.decode(errors="replace")))
        written = sorted(files_at_top(clone) - before)
        self.assertTrue(written, "the quick-start wrote no file")
        for name in written:
            self.assertEqual(read(os.path.join(clone, name)), expected,
                             "%s differs from the program's ModData.txt" % name)

    def test_python(self):
        snippet = quick_start("Python", "python")
        runs = []

        def run(clone):
            runs.append(subprocess.run([sys.executable, "-c", snippet], cwd=clone,
                                       env=without_display(), capture_output=True, timeout=120))
            return runs[-1]

        self.assert_writes_the_programs_bytes(snippet, run)
        # What the comments say a line prints or writes: a print's line of standard output, and
        # a bytes value the program's output.
        printed = runs[0].stdout.decode().splitlines()
        expected = programs_output(command_string(snippet), self.root)
        for line in snippet.splitlines():
            code, _, comment = line.partition("  # ")
            comment = comment.strip()
            if not re.match(r"[\[\('b]", comment):
                continue
            with self.subTest(line=line):
                if code.lstrip().startswith("print("):
                    self.assertTrue(printed, "the quick-start printed less than its comments say")
                    self.assertEqual(printed.pop(0), comment)
                elif comment.startswith("b'"):
                    self.assertEqual(ast.literal_eval(comment), expected)

    def test_c(self):
        snippet = quick_start("C", "sh")
        self.assert_writes_the_programs_bytes(snippet, lambda clone: subprocess.run(
            ["sh", "-e", "-c", snippet], cwd=clone, env=without_display(), capture_output=True,
            timeout=120))


def headings(path):
    """The anchors of a Markdown file's headings, as GitHub makes them."""
    text = re.sub(r"^```.*?^```$", "", read(path).decode("utf-8"), flags=re.MULTILINE | re.DOTALL)
    anchors = set()
    for title in re.findall(r"^#{1,6} +(.+?) *$", text, re.MULTILINE):
        anchor = re.sub(r"[^\w\- ]", "", title.lower()).replace(" ", "-")
        anchors.add(anchor)
    return anchors


class Links(unittest.TestCase):
    def test_every_relative_link_names_a_file_that_exists(self):
        documents = [README] + sorted(glob.glob(os.path.join(SOURCE, "docs", "*.md")))
        checked = 0
        for document in documents:
            text = read(document).decode("utf-8")
            # Neither code blocks nor code spans hold links.
            text = re.sub(r"^```.*?^```$", "", text, flags=re.MULTILINE | re.DOTALL)
            text = re.sub(r"`[^`\n]*`", "", text)
            for target in re.findall(r"\]\(([^)\s]+)\)", text):
                if re.match(r"[a-z]+:", target):
                    continue
                path, _, anchor = target.partition("#")
                where = os.path.normpath(os.path.join(os.path.dirname(document), path)) \
                    if path else document
                name = os.path.relpath(document, SOURCE)
                with self.subTest(document=name, link=target):
                    self.assertTrue(os.path.exists(where), "%s links to %s, which is missing"
                                    % (name, target))
                    if anchor and where.endswith(".md"):
                        self.assertIn(anchor, headings(where),
                                      "%s links to a heading %s has not" % (name, target))
                checked += 1
        self.assertGreater(checked, 0, "no link was found to check")


if __name__ == "__main__":
    unittest.main(argv=sys.argv[:1], verbosity=2)
