#!/usr/bin/env python3
"""Checks what a package holds: exactly the files a user of its system runs or reads, a licence,
a changelog that has a section for the package's version, in the Linux package the library under
its version with its links, and, in the Windows package, every text with CR LF line ends.

    check-package-contents.py PACKAGE VERSION
"""
import re
import sys
import tarfile
import zipfile

DOCUMENTS = ["README.md", "LICENSE", "CHANGELOG.md", "docs/command-string.md", "docs/library.md",
             "docs/python.md", "docs/building.md", "docs/testing.md", "docs/design.md",
             "docs/windows.md", "examples/RawData.txt"]
WINDOWS = ["Quillomar.exe", "examples/calling-script.cmd", "examples/calling-script.vbs",
           "x64/quillomar.dll", "x86/quillomar.dll", "quillomar.h", "examples/Quillomar.bas",
           "examples/quillomar.py", "examples/scrub.c"]
LINUX = ["Quillomar", "examples/calling-script.sh", "examples/calling_script.py",
         "libquillomar.so.{version}", "quillomar.h", "examples/quillomar.py", "examples/scrub.c",
         "pyproject.toml", "setup.py", "docs/Quillomar.1"]
# The Linux library's links, as name: what it links to. libquillomar.so.1 is the name a caller's
# program records (the soname); libquillomar.so is what the linker and ctypes open.
LINUX_LINKS = {"libquillomar.so.1": "libquillomar.so.{version}",
               "libquillomar.so": "libquillomar.so.1"}


def members(package):
    """The package's files (no folders) as {name inside the top folder: bytes}, and its symbolic
    links as {name inside the top folder: what it links to}."""
    files, links = {}, {}
    if package.endswith(".zip"):
        with zipfile.ZipFile(package) as z:
            for info in z.infolist():
                if not info.is_dir():
                    files[info.filename] = z.read(info)
    else:
        with tarfile.open(package) as t:
            for info in t.getmembers():
                if info.isfile():
                    files[info.name] = t.extractfile(info).read()
                elif info.issym():
                    links[info.name] = info.linkname
    top = {name.split("/", 1)[0] for name in list(files) + list(links)}
    if len(top) != 1:
        sys.exit("%s: not one folder but %s" % (package, sorted(top)))
    inside = lambda entries: {name.split("/", 1)[1]: v for name, v in entries.items()}
    return inside(files), inside(links)


def main(package, version):
    windows = package.endswith(".zip")
    files, links = members(package)
    expected = sorted(name.format(version=version)
                      for name in DOCUMENTS + (WINDOWS if windows else LINUX))
    expected_links = {} if windows else {name: target.format(version=version)
                                         for name, target in LINUX_LINKS.items()}
    problems = []
    if sorted(files) != expected:
        problems.append("holds %s, expected %s" % (sorted(files), expected))
    if links != expected_links:
        problems.append("holds the links %s, expected %s" % (links, expected_links))
    licence = files.get("LICENSE", b"")
    if not licence.startswith(b"MIT License") or b"Copyright (c)" not in licence:
        problems.append("LICENSE is not the MIT licence with its copyright line")
    changelog = files.get("CHANGELOG.md", b"").decode("utf-8", "replace")
    if not re.search(r"^## %s\b" % re.escape(version), changelog, re.MULTILINE):
        problems.append("CHANGELOG.md has no section for version %s" % version)
    if windows:
        for name, data in files.items():
            if name.endswith((".exe", ".dll")):
                continue
            if re.search(rb"(?<!\r)\n", data):
                problems.append("%s has a line end without CR" % name)
    for problem in problems:
        print("%s: %s" % (package, problem), file=sys.stderr)
    if problems:
        return 1
    print("%s: holds %d files and %d links as it should"
          % (package.rsplit("/", 1)[-1], len(files), len(links)))
    return 0


if __name__ == "__main__":
    if len(sys.argv) != 3:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2]))
