#!/usr/bin/env python3
"""Checks the VBA a user copies, which no test can run (no Office where the tests run):

- every quillomar_ entry the module declares is one the header declares, with as many
  parameters, in both halves of the module (64-bit Office's VBA7 Declare PtrSafe and the older
  one), and each half declares the same entries;
- the module's procedures and those of the macros shown in the documents have names of their
  own, so that importing the module beside a copied macro gives no "Ambiguous name detected";
- every variable a VBA snippet of the documents passes or assigns is declared in it, so that it
  compiles under Option Explicit ("Variable not defined" otherwise).

    check-vba.py HEADER MODULE.bas DOCUMENT.md...
"""
import re
import sys


def header_entries(header):
    """{entry name: number of parameters} of the header's exported functions."""
    text = re.sub(r"/\*.*?\*/", "", open(header, encoding="utf-8").read(), flags=re.S)
    entries = {}
    for name, params in re.findall(r"QUILLOMAR_CALL\s+(quillomar_\w+)\s*\(([^)]*)\)", text):
        params = params.strip()
        entries[name] = 0 if params in ("", "void") else params.count(",") + 1
    return entries


def declares(module_text):
    """[(half, entry name, number of parameters)] of the module's Declare lines; half is "VBA7"
    or "older" by the #If VBA7 branch they stand in."""
    text = module_text.replace(" _\n", " ").replace(" _\r\n", " ")
    found, half = [], None
    for line in text.splitlines():
        stripped = line.strip()
        if stripped.startswith("#If VBA7"):
            half = "VBA7"
        elif stripped.startswith("#Else") and half == "VBA7":
            half = "older"
        elif stripped.startswith("#End If"):
            half = None
        match = re.search(r"Declare\s+(?:PtrSafe\s+)?(?:Function|Sub)\s+(quillomar_\w+)\s+Lib\s+"
                          r"\"quillomar\.dll\"\s*\((.*)\)", stripped)
        if match:
            params = match.group(2).strip()
            found.append((half, match.group(1), 0 if not params else params.count(",") + 1))
    return found


PROCEDURE = re.compile(r"^\s*(?:Public\s+|Private\s+)?(?:Function|Sub)\s+(\w+)", re.M)


def vba_blocks(document):
    return re.findall(r"```(?:vba|vb)\n(.*?)```", open(document, encoding="utf-8").read(), re.S)


def undeclared(block):
    """Names a snippet assigns or passes by name that no Dim, parameter or Const declares."""
    code = "\n".join(line.split("'")[0] for line in block.splitlines())
    declared = set()
    for dim in re.findall(r"\b(?:Dim|Const|ByVal|ByRef|Optional\s+ByVal)\s+([^\n]*)", code):
        declared.update(re.findall(r"(\w+)\s+As\b", dim))
    declared.update(PROCEDURE.findall(code))
    assigned = set(re.findall(r"^\s*(\w+)\s*=", code, re.M))
    # Arguments that are bare names: a variable ByRef, which Option Explicit wants declared.
    passed = set()
    for args in re.findall(r"\b(?:Quillomar\w+)\s*\(([^()]*(?:\([^()]*\)[^()]*)*)\)", code):
        for arg in args.split(","):
            arg = arg.strip()
            if re.fullmatch(r"[A-Za-z]\w*", arg):
                passed.add(arg)
    keywords = {"True", "False", "Nothing", "vbCrLf", "vbHide", "vbNullChar", "vbDirectory"}
    return sorted(name for name in (assigned | passed) - declared - keywords
                  if not name.startswith("Quillomar"))


def main(argv):
    if len(argv) < 3:
        sys.exit(__doc__)
    header, module, documents = argv[0], argv[1], argv[2:]
    failures = []
    entries = header_entries(header)
    module_text = open(module, encoding="utf-8").read()
    found = declares(module_text)
    halves = {}
    for half, name, count in found:
        halves.setdefault(half, set()).add(name)
        if name not in entries:
            failures.append("%s declares %s, which %s does not have" % (module, name, header))
        elif entries[name] != count:
            failures.append("%s declares %s with %d parameters (%s), the header with %d"
                            % (module, name, count, half, entries[name]))
    if halves.get("VBA7") != halves.get("older"):
        failures.append("%s: the VBA7 and the older Declares name different entries: %s and %s"
                        % (module, sorted(halves.get("VBA7", ())), sorted(halves.get("older", ()))))

    names = {name: module for name in PROCEDURE.findall(module_text)}
    for document in documents:
        for block in vba_blocks(document):
            for name in PROCEDURE.findall(block):
                if name in names:
                    failures.append("%s and %s both define %s" % (names[name], document, name))
                names.setdefault(name, document)
            for name in undeclared(block):
                failures.append("%s: a VBA snippet uses %s without declaring it" % (document, name))

    for failure in failures:
        print(failure)
    print("VBA: %d entries declared, %d checks failed" % (len(found), len(failures)))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main(sys.argv[1:]))
