"""Quillomar's scrub in process, over ctypes: no program start.

    import quillomar
    status, output = quillomar.scrub("::STT=BEGIN|::ENT=END|a=b", b"...text...")
    status, length = quillomar.scrub_file("::STT=BEGIN|a=b", "in.txt", "out.txt")

status is the text the program writes to ScrubSemaphore.txt ("SUCCESS\\r\\n", or "ERROR\\r\\n"
and the reason); output is the bytes it writes to ModData.txt, or None when an error stopped
the run. scrub_file streams a file of any size into another, holding neither; it gives the
output's length in place of its bytes.

The library is looked for beside this file and in the folder above it (the package's folder,
when this file is in its examples/), or in the folder given to load(): libquillomar.so on Linux;
on Windows the quillomar.dll of the interpreter's bitness, in x64\\ for a 64-bit Python and x86\\
for a 32-bit one, as the package holds them, or else in the folder itself.
"""
import ctypes
import os

__all__ = ["scrub", "scrub_file", "load", "version", "QuillomarError"]


class QuillomarError(Exception):
    """The library could not scrub at all (a missing argument, no memory)."""


class _Result(ctypes.Structure):
    _fields_ = [("status", ctypes.POINTER(ctypes.c_char)),
                ("status_length", ctypes.c_size_t),
                ("succeeded", ctypes.c_int),
                ("output", ctypes.POINTER(ctypes.c_char)),
                ("output_length", ctypes.c_size_t),
                ("has_output", ctypes.c_int)]


_NO_RESULT = {-1: "a required argument was missing", -2: "there was not enough memory"}
_library = None

# The stream entry's callbacks have the entries' calling convention: __stdcall on 32-bit Windows
# (WINFUNCTYPE; the same as CFUNCTYPE on 64-bit Windows), the C one elsewhere. A callback of the
# wrong convention would unbalance the stack on every call.
_CALLBACK = ctypes.WINFUNCTYPE if os.name == "nt" else ctypes.CFUNCTYPE
_ReadFn = _CALLBACK(ctypes.c_longlong, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t)
_RewindFn = _CALLBACK(ctypes.c_int, ctypes.c_void_p)
_WriteFn = _CALLBACK(ctypes.c_int, ctypes.c_void_p, ctypes.c_void_p, ctypes.c_size_t)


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
    # A library older than the stream entry still scrubs texts; scrub_file says what it lacks.
    if hasattr(library, "quillomar_scrub_stream"):
        library.quillomar_scrub_stream.restype = ctypes.c_int
        library.quillomar_scrub_stream.argtypes = [
            ctypes.c_char_p, _ReadFn, _RewindFn, ctypes.c_void_p, _WriteFn, ctypes.c_void_p,
            ctypes.c_uint, ctypes.POINTER(ctypes.POINTER(_Result))]
    _library = library
    return library


def _loaded():
    return _library or load()


def version():
    """The library's version, such as "1.0.0"."""
    return _loaded().quillomar_version().decode("ascii")


def _command_bytes(command, code_page):
    """A str command string in bytes: UTF-8 for code page 65001, else Windows-1252."""
    if isinstance(command, str):
        return command.encode("utf-8" if code_page == 65001 else "cp1252")
    return command


def _taken(library, result, code, output_of):
    """(status, output_of(result) or None when the run writes no output) from a result, which is
    freed; QuillomarError when the call gave none."""
    if not result:
        raise QuillomarError("the scrub did not run: %s" % _NO_RESULT.get(code, "code %d" % code))
    try:
        r = result.contents
        status = ctypes.string_at(r.status, r.status_length).decode("cp1252", "replace")
        return status, (output_of(r) if r.has_output else None)
    finally:
        library.quillomar_free(result)


def scrub(command, text, code_page=0):
    """Scrubs text (bytes) with the command string as the program would; returns
    (status: str, output: bytes or None). code_page 0 is the locale's; 1252 and 65001 name
    Windows-1252 and UTF-8. A str command is encoded as UTF-8 for 65001, else as Windows-1252."""
    command = _command_bytes(command, code_page)
    if not isinstance(text, (bytes, bytearray)):
        raise TypeError("text must be bytes, not %s" % type(text).__name__)
    library = _loaded()
    result = ctypes.POINTER(_Result)()
    code = library.quillomar_scrub(command, bytes(text), len(text), code_page, ctypes.byref(result))
    return _taken(library, result, code, lambda r: ctypes.string_at(r.output, r.output_length))


class _FileStream:
    """The input and output files behind the stream entry's callbacks. An exception must not
    cross into the library, which could not pass it on: the callback keeps it and answers -1, so
    the run stops there, and scrub_file raises it once the call is back. An OSError is given the
    name of its file when it lacks one."""

    def __init__(self, source, source_name, sink, sink_name):
        self.source, self.source_name = source, source_name
        self.sink, self.sink_name = sink, sink_name
        self.failure = None
        # Held here for as long as the library may call them: a callback object that Python
        # collected during the call would leave the library calling freed memory.
        self.read = _ReadFn(self._read)
        # A text that cannot start over (a pipe) gets a null rewind: the library then says so.
        self.rewind = _RewindFn(self._rewind) if source.seekable() else _RewindFn()
        self.write = _WriteFn(self._write)

    def _failed(self, failure, name):
        if isinstance(failure, OSError) and failure.filename is None:
            failure.filename = name
        if self.failure is None:
            self.failure = failure
        return -1

    def _read(self, _context, buffer, capacity):
        try:
            if capacity == 0:
                return 0
            # Straight into the library's buffer, with no bytes object between.
            return self.source.readinto((ctypes.c_char * capacity).from_address(buffer))
        except BaseException as failure:  # KeyboardInterrupt too: nothing may cross into C
            return self._failed(failure, self.source_name)

    def _rewind(self, _context):
        try:
            self.source.seek(0)
            return 0
        except BaseException as failure:
            return self._failed(failure, self.source_name)

    def finish(self):
        """Puts the whole output on the disk, before it may replace an earlier one: a disk that
        is full shows here at the latest, and a crash after the rename cannot leave it empty."""
        try:
            self.sink.flush()
            os.fsync(self.sink.fileno())
        except OSError as failure:
            self._failed(failure, self.sink_name)
            raise

    def _write(self, _context, data, length):
        try:
            if length:
                self.sink.write((ctypes.c_char * length).from_address(data))
            return 0
        except BaseException as failure:
            return self._failed(failure, self.sink_name)


def _new_file_beside(path):
    """(name, file): a file created here, never an existing one taken over, in path's folder
    (so that it can replace path by a rename) and named after it."""
    while True:
        name = "%s.%d-%s.part" % (path, os.getpid(), os.urandom(4).hex())
        try:
            return name, open(name, "xb")
        except FileExistsError:
            continue


def _remove_quietly(path):
    try:
        os.remove(path)
    except OSError:
        pass


def scrub_file(command, input_path, output_path, code_page=0):
    """Scrubs the file input_path into output_path as the program scrubs its input file, with
    neither held whole, so that they may be of any size; input_path may be output_path. Returns
    (status: str, output_length: int or None), the status as scrub() gives it and the output's
    length in bytes, None when the run writes no output: output_path is then left as it was.
    The output grows in a file beside output_path and replaces it only once whole, so no partial
    output is ever left. A file that cannot be opened, read or written raises OSError naming it;
    an exception inside a callback is raised here, after the run it stopped."""
    command = _command_bytes(command, code_page)
    library = _loaded()
    if not hasattr(library, "quillomar_scrub_stream"):
        raise QuillomarError("%s has no quillomar_scrub_stream: it is older than this module"
                             % library._name)
    part = None
    try:
        with open(input_path, "rb") as source:
            part, sink = _new_file_beside(output_path)
            with sink:
                stream = _FileStream(source, input_path, sink, output_path)
                result = ctypes.POINTER(_Result)()
                code = library.quillomar_scrub_stream(command, stream.read, stream.rewind, None,
                                                      stream.write, None, code_page,
                                                      ctypes.byref(result))
                if stream.failure is not None:
                    if result:
                        library.quillomar_free(result)
                    raise stream.failure
                status, length = _taken(library, result, code, lambda r: r.output_length)
                if length is not None:
                    stream.finish()
        # Closed first: Windows renames no file that is open, and input_path may be output_path.
        if length is not None:
            os.replace(part, output_path)
            part = None
        return status, length
    finally:
        if part is not None:
            _remove_quietly(part)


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
