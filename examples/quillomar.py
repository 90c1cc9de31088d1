"""Quillomar's scrub in process, over ctypes: no program start, no files.

    import quillomar
    status, output = quillomar.scrub("::STT=BEGIN|::ENT=END|a=b", b"...text...")

status is the text the program writes to ScrubSemaphore.txt ("SUCCESS\\r\\n", or "ERROR\\r\\n"
and the reason); output is the bytes it writes to ModData.txt, or None when an error stopped
the run. The library is looked for beside this file and in the folder above it (the package's
folder, when this file is in its examples/), or in the folder given to load(): libquillomar.so
on Linux; on Windows the quillomar.dll of the interpreter's bitness, in x64\\ for a 64-bit
Python and x86\\ for a 32-bit one, as the package holds them, or else in the folder itself.
"""
import ctypes
import os

__all__ = ["scrub", "load", "version", "QuillomarError"]


class QuillomarError(Exception):
    """The library could not scrub at all (a missing argument, no memory)."""


class _Result(ctypes.Structure):
    _fields_ = [("status", ctypes.POINTER(ctypes.c_char)),
                ("status_length", ctypes.c_size_t),
                ("succeeded", ctypes.c_int),
                ("output", ctypes.POINTER(ctypes.c_char)),
                ("output_length", ctypes.c_size_t)]


_NO_RESULT = {-1: "a required argument was missing", -2: "there was not enough memory"}
_library = None


def _find(folder, windows, bits):
    """The path of the library for this system and bitness: in folder, or by default beside
    this file, else in the folder above it."""
    here = os.path.dirname(os.path.abspath(__file__))
    folders = [folder] if folder else [here, os.path.dirname(here)]
    if windows:
        machine = "x64" if bits == 64 else "x86"
        paths = [os.path.join(f, *place) for f in folders
                 for place in ((machine, "quillomar.dll"), ("quillomar.dll",))]
    else:
        paths = [os.path.join(f, "libquillomar.so") for f in folders]
    path = next((p for p in paths if os.path.exists(p)), None)
    if path is None:
        raise QuillomarError("%s: no such file; give load() the folder that holds it"
                             % " or ".join(paths))
    return path


def load(folder=None):
    """Loads the library from folder (default: beside this file, else the folder above it);
    returns it."""
    global _library
    windows = os.name == "nt"
    path = _find(folder, windows, ctypes.sizeof(ctypes.c_void_p) * 8)
    # The 32-bit DLL's entries are __stdcall, which WinDLL calls; on 64-bit Windows both are one.
    library = ctypes.WinDLL(path) if windows else ctypes.CDLL(path)
    library.quillomar_version.restype = ctypes.c_char_p
    library.quillomar_version.argtypes = []
    library.quillomar_scrub.restype = ctypes.c_int
    library.quillomar_scrub.argtypes = [ctypes.c_char_p, ctypes.c_char_p, ctypes.c_size_t,
                                        ctypes.c_uint, ctypes.POINTER(ctypes.POINTER(_Result))]
    library.quillomar_free.restype = None
    library.quillomar_free.argtypes = [ctypes.POINTER(_Result)]
    _library = library
    return library


def _loaded():
    return _library or load()


def version():
    """The library's version, such as "1.0.0"."""
    return _loaded().quillomar_version().decode("ascii")


def scrub(command, text, code_page=0):
    """Scrubs text (bytes) with the command string as the program would; returns
    (status: str, output: bytes or None). code_page 0 is the locale's; 1252 and 65001 name
    Windows-1252 and UTF-8. A str command is encoded as UTF-8 for 65001, else as Windows-1252."""
    if isinstance(command, str):
        command = command.encode("utf-8" if code_page == 65001 else "cp1252")
    if not isinstance(text, (bytes, bytearray)):
        raise TypeError("text must be bytes, not %s" % type(text).__name__)
    library = _loaded()
    result = ctypes.POINTER(_Result)()
    code = library.quillomar_scrub(command, bytes(text), len(text), code_page, ctypes.byref(result))
    if not result:
        raise QuillomarError("the scrub did not run: %s" % _NO_RESULT.get(code, "code %d" % code))
    try:
        r = result.contents
        status = ctypes.string_at(r.status, r.status_length).decode("cp1252", "replace")
        output = ctypes.string_at(r.output, r.output_length) if r.output else None
        return status, output
    finally:
        library.quillomar_free(result)


if __name__ == "__main__":
    import sys
    if len(sys.argv) != 3:
        sys.exit("usage: quillomar.py COMMAND-STRING INPUT-FILE  (the output goes to stdout)")
    with open(sys.argv[2], "rb") as f:
        status, output = scrub(sys.argv[1], f.read())
    sys.stderr.write(status)
    if output is not None:
        sys.stdout.buffer.write(output)
    sys.exit(0 if status.startswith("SUCCESS") else 1)
