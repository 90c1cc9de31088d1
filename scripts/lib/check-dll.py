#!/usr/bin/env python3
"""Checks a quillomar.dll as its callers meet it, from its tables (objdump -p), without running it:

- it is built for the bitness asked (x64 or x86), so each package folder holds the right one;
- it imports only Windows' own DLLs: the C++ runtime, libgcc and winpthread are linked in, so
  nothing has to lie beside it;
- it exports exactly the entries quillomar.h declares, each by its plain name, as VBA's Declare
  and GetProcAddress ask for them (not _quillomar_scrub@20 or quillomar_scrub@20), and nothing
  of the code linked into it;
- each caller given (a program linked with its import library) imports from it only names it
  exports.

    check-dll.py OBJDUMP HEADER {x64|x86} DLL [CALLER.exe...]
"""
import re
import subprocess
import sys

# Windows' own DLLs, in lower case; the api-ms-win-* sets are Windows' own too.
SYSTEM_DLLS = {"kernel32.dll", "user32.dll", "gdi32.dll", "advapi32.dll", "shell32.dll",
               "ole32.dll", "oleaut32.dll", "msvcrt.dll", "ucrtbase.dll", "ntdll.dll",
               "version.dll", "comctl32.dll", "comdlg32.dll", "ws2_32.dll", "bcrypt.dll"}
FORMATS = {"x64": "pei-x86-64", "x86": "pei-i386"}


def tables(objdump, path):
    """(file format, {imported DLL: [names]}, [exported names]) of a PE file."""
    def run(option):
        result = subprocess.run([objdump, option, path], capture_output=True, text=True)
        if result.returncode != 0:
            sys.exit("%s %s %s failed: %s" % (objdump, option, path, result.stderr.strip()))
        return result.stdout

    match = re.search(r"file format (\S+)", run("-f"))
    file_format = match.group(1) if match else "unknown"
    imports, exports = {}, []
    current = None
    in_exports = False
    for line in run("-p").splitlines():
        dll = re.match(r"\s*DLL Name: (\S+)", line)
        if dll:
            current = imports.setdefault(dll.group(1), [])
            continue
        if "[Ordinal/Name Pointer] Table" in line:
            in_exports, current = True, None
            continue
        if in_exports:
            name = re.match(r"\s*\[\s*\d+\]\s+(\S+)", line)
            if name:
                exports.append(name.group(1))
            elif line.strip():
                in_exports = False
            continue
        if current is not None:
            name = re.match(r"\s*[0-9a-fA-F]+\s+\d+\s+(\S+)\s*$", line)
            if name:
                current.append(name.group(1))
            elif not line.strip() or not line.startswith("\t"):
                current = None
    return file_format, imports, exports


def declared_entries(header):
    """The names of the functions quillomar.h declares for callers."""
    with open(header, encoding="utf-8") as f:
        text = f.read()
    return sorted(re.findall(r"QUILLOMAR_API\s[^;{}]*?QUILLOMAR_CALL\s+(\w+)\s*\(", text))


def system_dll(name):
    name = name.lower()
    return name in SYSTEM_DLLS or name.startswith("api-ms-win-")


def main(objdump, header, bitness, dll, callers):
    problems = []
    file_format, imports, exports = tables(objdump, dll)
    if file_format != FORMATS[bitness]:
        problems.append("is %s, not the %s DLL (%s)" % (file_format, bitness, FORMATS[bitness]))
    for name in sorted(imports):
        if not system_dll(name):
            problems.append("needs %s beside it: link it in statically (-static)" % name)
    entries = declared_entries(header)
    if not entries:
        problems.append("%s declares no entries that the check recognises" % header)
    if sorted(exports) != entries:
        problems.append("exports %s; quillomar.h declares %s" % (sorted(exports), entries))
    for name in exports:
        if "@" in name or name.startswith("_"):
            problems.append("exports the decorated name %s, which a Declare cannot find" % name)
    for caller in callers:
        _, caller_imports, _ = tables(objdump, caller)
        wanted = next((names for name, names in caller_imports.items()
                       if name.lower() == "quillomar.dll"), None)
        if wanted is None:
            problems.append("%s does not import it" % caller)
            continue
        missing = sorted(set(wanted) - set(exports))
        if missing:
            problems.append("%s imports %s, which it does not export" % (caller, missing))
    for problem in problems:
        print("%s: %s" % (dll, problem), file=sys.stderr)
    if problems:
        return 1
    print("%s: %s, imports only %s, exports %s" % (dll, bitness, sorted(imports), entries))
    return 0


if __name__ == "__main__":
    if len(sys.argv) < 5 or sys.argv[3] not in FORMATS:
        sys.exit(__doc__)
    sys.exit(main(sys.argv[1], sys.argv[2], sys.argv[3], sys.argv[4], sys.argv[5:]))
