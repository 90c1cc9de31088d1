"""Quillomar's scrub in process, over ctypes: no program start.

    import quillomar
    result = quillomar.scrub(b"::STT=BEGIN|::ENT=END|a=b", b"...text...")
    status, output = result                  # or: result.succeeded, result.kind, result.lines
    status, length = quillomar.scrub_file(b"::STT=BEGIN|a=b", "in.txt", "out.txt")
    result = quillomar.scrub("ä=ae", "Bär", code_page=65001)   # str in and out, as UTF-8

status is the text the program writes to ScrubSemaphore.txt ("SUCCESS\\r\\n", or "ERROR\\r\\n"
and the reason, each line ending CR LF); output is what it writes to ModData.txt, or None when
an error stopped the run. scrub_file streams a file of any size into another, holding neither;
it gives the output's length in place of its bytes.

Bytes are scrubbed as they are. A str (the command string, the text or both) is encoded in the
code page the scrub uses, and a character that page cannot carry raises UncarriedCharacterError
naming it; for a str text the output is a str too. The status is always a str, decoded from that
code page.

From a shell, as a small filter (standard input and output where a file is not named; the status
goes to standard error; exit 0 on SUCCESS, 1 on ERROR, 2 for a wrong call or a file that cannot
be read or written):

    python -m quillomar COMMAND [INPUT [OUTPUT]]

The library is looked for beside this file and in the folder above it (the package's folder,
when this file is in its examples/), or in the folder given to load(): libquillomar.so on Linux,
where a clone's build/api/ is looked in last (this file in the clone's examples/);
on Windows the quillomar.dll of the interpreter's bitness, in x64\\ for a 64-bit Python and x86\\
for a 32-bit one, as the package holds them, or else in the folder itself.
"""
import argparse
import codecs
import ctypes
import errno
import io
import operator
import os
import re
import stat
import sys
from typing import BinaryIO, Callable, List, NamedTuple, Optional, Sequence, Union

__all__ = ["scrub", "scrub_file", "load", "version", "code_page_codec", "main", "ScrubResult",
           "FileScrubResult", "QuillomarError", "CodePageError", "UncarriedCharacterError"]

Command = Union[str, bytes, bytearray]
Text = Union[str, bytes, bytearray, memoryview]


class QuillomarError(Exception):
    """The library could not scrub at all (it is missing, or there was no memory)."""


class CodePageError(ValueError):
    """A str was given for a code page that has no Python codec here, or that this library
    cannot name (code page 0 with a library too old to say which page the system's is)."""


class UncarriedCharacterError(ValueError):
    """A str holds a character that the scrub's code page cannot carry. what is "command string"
    or "text", position counts characters from 1, code_page is the Windows number."""

    def __init__(self, what: str, character: str, position: int, code_page: int) -> None:
        self.what, self.character = what, character
        self.position, self.code_page = position, code_page
        where = "" if what == "command string" else " at position %d" % position
        super().__init__("The %s holds the character %r (U+%04X)%s, which code page %d cannot "
                         "carry" % (what, character, ord(character), where, code_page))


class _StatusParts:
    """What a result's status says, read from its first field."""
    __slots__ = ()

    @property
    def succeeded(self) -> bool:
        """True when the status says SUCCESS."""
        return self.kind == "SUCCESS"

    @property
    def kind(self) -> str:
        """The status's first line: "SUCCESS" or "ERROR"."""
        return self.lines[0] if self.lines else ""

    @property
    def lines(self) -> List[str]:
        """The status's lines without their line ends: the kind, then the reasons."""
        return self[0].splitlines()


class _ScrubFields(NamedTuple):
    status: str
    output: Union[bytes, str, None]


class ScrubResult(_StatusParts, _ScrubFields):
    """scrub()'s result: (status, output) as a tuple, with succeeded, kind and lines. output is
    bytes for a bytes text, str for a str text, None when an error stopped the run."""
    __slots__ = ()


class _FileScrubFields(NamedTuple):
    status: str
    length: Optional[int]


class FileScrubResult(_StatusParts, _FileScrubFields):
    """scrub_file()'s result: (status, length) as a tuple, with succeeded, kind and lines. length
    is the output file's size in bytes, None when an error stopped the run (no output written)."""
    __slots__ = ()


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


def _find(folder: Optional[str], windows: bool, bits: int) -> str:
    """The path of the library for this system and bitness: in folder, or by default beside
    this file, else in the folder above it (else, on Linux, in build/api/ there)."""
    here = os.path.dirname(os.path.abspath(__file__))
    folders = [folder] if folder else [here, os.path.dirname(here)]
    if windows:
        machine = "x64" if bits == 64 else "x86"
        paths = [os.path.join(f, *place) for f in folders
                 for place in ((machine, "quillomar.dll"), ("quillomar.dll",))]
    else:
        if not folder:
            # This file in a clone's examples/, the library where the build puts it.
            folders.append(os.path.join(os.path.dirname(here), "build", "api"))
        paths = [os.path.join(f, "libquillomar.so") for f in folders]
    path = next((p for p in paths if os.path.exists(p)), None)
    if path is None:
        raise QuillomarError("%s: no such file; give load() the folder that holds it"
                             % " or ".join(paths))
    return path


def load(folder: Optional[str] = None) -> ctypes.CDLL:
    """Loads the library from folder (default: beside this file, else in the folder above it,
    else in a clone's build/api/); returns it. Later calls use the library loaded last."""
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
    # The Windows number of the code page a scrub uses; older libraries lack it.
    if hasattr(library, "quillomar_code_page"):
        library.quillomar_code_page.restype = ctypes.c_uint
        library.quillomar_code_page.argtypes = [ctypes.c_uint]
    _library = library
    return library


def _loaded() -> ctypes.CDLL:
    return _library or load()


def version() -> str:
    """The library's version, such as "1.0.0"."""
    return _loaded().quillomar_version().decode("ascii")


# Windows code page numbers whose Python codec is not simply "cp" and the number.
_CODEC_NAMES = {20866: "koi8_r", 21866: "koi8_u", 65001: "utf-8", 28603: "iso8859_13",
                28605: "iso8859_15"}
_CODEC_NAMES.update({28590 + n: "iso8859_%d" % n for n in range(1, 10)})


def code_page_codec(code_page: int) -> Optional[str]:
    """The Python codec of a Windows code page number (1252: "cp1252", 65001: "utf-8", 20866:
    "koi8-r", 28595: "iso8859-5", ...), None when Python has none for it."""
    name = _CODEC_NAMES.get(code_page, "cp%d" % code_page)
    try:
        return codecs.lookup(name).name
    except LookupError:
        return None


def _checked_code_page(code_page: int) -> int:
    if isinstance(code_page, bool) or not hasattr(code_page, "__index__"):
        raise TypeError("code_page must be an int, not %s" % type(code_page).__name__)
    code_page = operator.index(code_page)
    if not 0 <= code_page <= 0xFFFFFFFF:
        raise ValueError("code_page %d is outside 0 to 4294967295: give a Windows code page "
                         "number, or 0 for the system's" % code_page)
    return code_page


def _resolved(library: ctypes.CDLL, code_page: int) -> Optional[int]:
    """The Windows number of the code page a scrub given code_page uses, as the library says;
    None when it does not take that number or cannot say. A library without the question knows
    1252 and 65001, and cannot name the system's (0)."""
    if hasattr(library, "quillomar_code_page"):
        return library.quillomar_code_page(code_page) or None
    return code_page if code_page in (1252, 65001) else None


def _codec(library: ctypes.CDLL, code_page: int) -> Optional[str]:
    number = _resolved(library, code_page)
    return None if number is None else code_page_codec(number)


def _codec_for_str(library: ctypes.CDLL, code_page: int) -> "tuple[int, str]":
    """(number, codec) of the scrub's code page for a str argument; CodePageError when a str
    cannot be encoded for it."""
    number = _resolved(library, code_page)
    if number is None:
        if code_page == 0:
            raise CodePageError(
                "The library cannot say which code page the system's (code page 0) is, so a str "
                "cannot be encoded for it: pass the command string and the text as bytes, or "
                "name the code page (code_page=65001 for UTF-8, 1252 for Windows-1252)")
        raise CodePageError("The library does not take code page %d, so a str cannot be encoded "
                            "for it: pass bytes (the status then names the reason) or another "
                            "code page" % code_page)
    codec = code_page_codec(number)
    if codec is None:
        raise CodePageError("Python has no codec for code page %d: pass bytes" % number)
    return number, codec


def _encoded(value: str, what: str, number: int, codec: str) -> bytes:
    try:
        return value.encode(codec)
    except UnicodeEncodeError as failure:
        raise UncarriedCharacterError(what, value[failure.start], failure.start + 1,
                                      number) from None


def _check_types(command: object, text: object = b"") -> None:
    """TypeError for a command string or a text of a type the scrub does not take."""
    if not isinstance(command, (str, bytes, bytearray)):
        raise TypeError("the command string must be str or bytes, not %s"
                        % type(command).__name__)
    if not isinstance(text, (str, bytes, bytearray, memoryview)):
        raise TypeError("text must be bytes, bytearray, memoryview or str, not %s"
                        % type(text).__name__)


def _command_bytes(command: Command, library: ctypes.CDLL, code_page: int) -> bytes:
    """The command string in the bytes the library takes: a str encoded in the scrub's code
    page. ValueError for a NUL, where the library would end the command string without a word."""
    nul = command.find("\0" if isinstance(command, str) else b"\0")
    if nul >= 0:
        raise ValueError("The command string holds a NUL character at position %d: the library "
                         "would take the command string only up to it" % (nul + 1))
    if isinstance(command, str):
        return _encoded(command, "command string", *_codec_for_str(library, code_page))
    return bytes(command)


def _text_bytes(text: Text, library: ctypes.CDLL, code_page: int) -> bytes:
    if isinstance(text, str):
        return _encoded(text, "text", *_codec_for_str(library, code_page))
    return text if isinstance(text, bytes) else memoryview(text).tobytes()


def _status_text(data: bytes, codec: Optional[str]) -> str:
    # A library that cannot name the system's code page leaves it unknown: Windows-1252 shows
    # every byte, as the library's own fallback does.
    return data.decode(codec or "cp1252", "replace")


def _output_of(result: _Result) -> Optional[bytes]:
    """The output's bytes of a result of quillomar_scrub, None when the run wrote none."""
    return ctypes.string_at(result.output, result.output_length) if result.has_output else None


def _streamed_length(result: _Result) -> Optional[int]:
    """The length of the output a result of quillomar_scrub_stream says was written, None when
    the run wrote none (the bytes given to write are then no output)."""
    return result.output_length if result.has_output else None


def _taken(library: ctypes.CDLL, result, code: int, output_of: Callable[[_Result], object],
           codec: Optional[str]) -> "tuple[str, object]":
    """(status, output_of(result)) from a result, which is freed; QuillomarError when the call
    gave none."""
    if not result:
        raise QuillomarError("the scrub did not run: %s" % _NO_RESULT.get(code, "code %d" % code))
    try:
        r = result.contents
        return _status_text(ctypes.string_at(r.status, r.status_length), codec), output_of(r)
    finally:
        library.quillomar_free(result)


def scrub(command: Command, text: Text, code_page: int = 0) -> ScrubResult:
    """Scrubs text with the command string as the program scrubs its input file with its
    argument; returns ScrubResult(status, output), which unpacks as a tuple.

    code_page: a Windows code page number (1252, 65001, ...) or 0 for the system's; it says how
    the bytes form characters and which letters match ignoring case. command and text may each be
    bytes (bytearray, and a memoryview for the text) or str: a str is encoded in that code page.
    output is bytes for a bytes text, a str for a str text (a byte that the code page does not
    decode, as a control code may put one there, is kept as a surrogate escape), None when an
    error stopped the run.

    Raises TypeError for an argument of the wrong type, ValueError for a code page outside
    0..2**32-1 or a NUL in the command string, UncarriedCharacterError for a character of a str
    that the code page lacks, CodePageError when a str cannot be encoded for the code page."""
    _check_types(command, text)
    code_page = _checked_code_page(code_page)
    library = _loaded()
    command_bytes = _command_bytes(command, library, code_page)
    data = _text_bytes(text, library, code_page)
    codec = _codec(library, code_page)
    result = ctypes.POINTER(_Result)()
    code = library.quillomar_scrub(command_bytes, data, len(data), code_page, ctypes.byref(result))
    status, output = _taken(library, result, code, _output_of, codec)
    if output is not None and isinstance(text, str):
        output = output.decode(codec, "surrogateescape")
    return ScrubResult(status, output)


class _FileStream:
    """The input and output files behind the stream entry's callbacks. An exception must not
    cross into the library, which could not pass it on: the callback keeps it and answers -1, so
    the run stops there, and scrub_file raises it once the call is back. An OSError is given the
    name of its file when it lacks one."""

    def __init__(self, source: BinaryIO, source_name: str, sink: BinaryIO, sink_name: str):
        self.source, self.source_name = source, source_name
        self.sink, self.sink_name = sink, sink_name
        self.failure: Optional[BaseException] = None
        # Held here for as long as the library may call them: a callback object that Python
        # collected during the call would leave the library calling freed memory.
        self.read = _ReadFn(self._read)
        # A text that cannot start over (a pipe) gets a null rewind: the library then says so.
        self.rewind = _RewindFn(self._rewind) if source.seekable() else _RewindFn()
        self.write = _WriteFn(self._write)

    def _failed(self, failure: BaseException, name: str) -> int:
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

    def finish(self) -> None:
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


def _part_pattern(path: str) -> "re.Pattern[str]":
    """The names of the files in which an output to path grows: path.<process id>-<hex>.part."""
    return re.compile(re.escape(os.path.basename(path)) + r"\.(\d+)-[0-9a-f]{8}\.part\Z")


def _new_file_beside(path: str, shown: str) -> "tuple[str, BinaryIO]":
    """(name, file): a file created here, never an existing one taken over, in path's folder
    (so that it can replace path by a rename) and named after it. A folder that is missing or
    may not be written is reported with the name shown, the output's own."""
    while True:
        name = "%s.%d-%s.part" % (path, os.getpid(), os.urandom(4).hex())
        try:
            return name, open(name, "xb")
        except FileExistsError:
            continue
        except OSError as failure:
            raise type(failure)(failure.errno, failure.strerror, shown) from None


def _process_runs(pid: int) -> bool:
    """Whether a process of this id runs (or may: when that cannot be told, it is taken to)."""
    if pid == os.getpid():
        return True  # another thread's output in the making
    if os.name == "nt":
        # os.kill would end the process on Windows: it is asked for its exit code instead.
        kernel32 = ctypes.WinDLL("kernel32", use_last_error=True)
        kernel32.OpenProcess.restype = ctypes.c_void_p
        kernel32.OpenProcess.argtypes = [ctypes.c_uint32, ctypes.c_int, ctypes.c_uint32]
        kernel32.GetExitCodeProcess.argtypes = [ctypes.c_void_p, ctypes.POINTER(ctypes.c_uint32)]
        kernel32.CloseHandle.argtypes = [ctypes.c_void_p]
        handle = kernel32.OpenProcess(0x1000, False, pid)  # PROCESS_QUERY_LIMITED_INFORMATION
        if not handle:
            return ctypes.get_last_error() != 87  # ERROR_INVALID_PARAMETER: no such process
        try:
            code = ctypes.c_uint32()
            if not kernel32.GetExitCodeProcess(handle, ctypes.byref(code)):
                return True
            return code.value == 259  # STILL_ACTIVE
        finally:
            kernel32.CloseHandle(handle)
    try:
        os.kill(pid, 0)
    except ProcessLookupError:
        return False
    except (PermissionError, OverflowError):
        return True
    return True


def _remove_leftovers(path: str) -> None:
    """Removes what calls that were killed while writing path left: their part files, whose
    process is gone. A part file of a process that runs may still be growing; it is kept."""
    folder = os.path.dirname(path) or "."
    pattern = _part_pattern(path)
    try:
        names = os.listdir(folder)
    except OSError:
        return  # a missing folder is reported when the output is made
    for name in names:
        match = pattern.match(name)
        if match and not _process_runs(int(match.group(1))):
            _remove_quietly(os.path.join(folder, name))


def _remove_quietly(path: str) -> None:
    try:
        os.remove(path)
    except OSError:
        pass


def _written_path(output_path: str) -> str:
    """The file an output to output_path replaces: the file a symbolic link names, so that the
    link stays a link, as the program keeps its run files."""
    return os.path.realpath(output_path) if os.path.islink(output_path) else output_path


def _stream_into(library: ctypes.CDLL, command: bytes, source: BinaryIO, source_name: str,
                 output_path: str, code_page: int) -> FileScrubResult:
    """Scrubs the open source into output_path through a part file beside the file written."""
    target = _written_path(output_path)
    _remove_leftovers(target)
    # The replaced file's permission bits are kept (a new file has the umask's). Only a regular
    # file is replaced, and only one that may be written, as the program keeps its output file.
    try:
        held: Optional[os.stat_result] = os.stat(target)
    except FileNotFoundError:
        held = None
    mode = None if held is None else stat.S_IMODE(held.st_mode)
    if held is not None and not stat.S_ISREG(held.st_mode):
        raise OSError(errno.EISDIR if stat.S_ISDIR(held.st_mode) else errno.EINVAL,
                      "Not a regular file", output_path)
    if held is not None and not os.access(target, os.W_OK):
        raise PermissionError(errno.EACCES, "Permission denied: the file may not be written",
                              output_path)
    codec = _codec(library, code_page)
    part = None
    try:
        part, sink = _new_file_beside(target, output_path)
        with sink:
            stream = _FileStream(source, source_name, sink, output_path)
            result = ctypes.POINTER(_Result)()
            code = library.quillomar_scrub_stream(command, stream.read, stream.rewind, None,
                                                  stream.write, None, code_page,
                                                  ctypes.byref(result))
            if stream.failure is not None:
                if result:
                    library.quillomar_free(result)
                raise stream.failure
            status, length = _taken(library, result, code, _streamed_length, codec)
            if length is not None:
                stream.finish()
                if mode is not None:
                    os.chmod(part, mode)
        # Closed first: Windows renames no file that is open, and the input may be the output.
        if length is not None:
            os.replace(part, target)
            part = None
        return FileScrubResult(status, length)
    finally:
        if part is not None:
            _remove_quietly(part)


def scrub_file(command: Command, input_path: str, output_path: str,
               code_page: int = 0) -> FileScrubResult:
    """Scrubs the file input_path into output_path as the program scrubs its input file, with
    neither held whole, so that they may be of any size; input_path may be output_path. Returns
    FileScrubResult(status, length), which unpacks as a tuple: the status as scrub() gives it and
    the output's length in bytes, None when the run writes no output: output_path is then left as
    it was.

    The output grows in a file beside output_path (output_path.<process id>-<hex>.part) and
    replaces it only once whole, so no partial output is ever left; what a killed call left there
    is removed by the next call on that output. A symbolic link stays one: the file it names gets
    the output, and a replaced file keeps its permission bits. A file that cannot be opened, read
    or written raises OSError naming it; an exception inside a callback is raised here, after the
    run it stopped. The arguments are checked as scrub() checks them."""
    _check_types(command)
    code_page = _checked_code_page(code_page)
    output_path = os.fspath(output_path)
    library = _loaded()
    command_bytes = _command_bytes(command, library, code_page)
    if not hasattr(library, "quillomar_scrub_stream"):
        raise QuillomarError("%s has no quillomar_scrub_stream: it is older than this module"
                             % library._name)
    with open(input_path, "rb") as source:
        return _stream_into(library, command_bytes, source, os.fspath(input_path), output_path,
                            code_page)


def main(argv: Optional[Sequence[str]] = None) -> int:
    """python -m quillomar COMMAND [INPUT [OUTPUT]]: the filter; returns the exit code."""
    parser = argparse.ArgumentParser(
        prog="python -m quillomar",
        description="Scrubs INPUT (standard input when missing or -) with the command string "
                    "into OUTPUT (standard output when missing or -), as the program scrubs its "
                    "input file. The status goes to standard error. Exit code: 0 SUCCESS, "
                    "1 ERROR, 2 a wrong call or a file that cannot be read or written.",
        epilog="A command string that begins with - follows --: python -m quillomar -- -=+ in.txt")
    parser.add_argument("command", metavar="COMMAND", help="the command string")
    parser.add_argument("input", metavar="INPUT", nargs="?", default="-")
    parser.add_argument("output", metavar="OUTPUT", nargs="?", default="-")
    parser.add_argument("--code-page", type=int, default=0, metavar="N",
                        help="a Windows code page number; 0, the default, is the system's")
    arguments = parser.parse_args(argv)
    name = parser.prog
    # The command string as the system gave it, bytes, as the program takes its argument; on
    # Windows, where arguments are UTF-16, the str is encoded in the scrub's code page.
    command: Command = arguments.command if os.name == "nt" else os.fsencode(arguments.command)
    try:
        if arguments.output != "-":
            library = _loaded()
            code_page = _checked_code_page(arguments.code_page)
            _check_types(command)
            command = _command_bytes(command, library, code_page)
            if arguments.input == "-":
                source = sys.stdin.buffer
                if not source.seekable():
                    # A pipe cannot start over, as a window that falls back to the start needs.
                    source = io.BytesIO(source.read())
                result = _stream_into(library, command, source, "<standard input>",
                                      arguments.output, code_page)
            else:
                result = scrub_file(command, arguments.input, arguments.output, code_page)
            output = None
        else:
            if arguments.input == "-":
                data = sys.stdin.buffer.read()
            else:
                with open(arguments.input, "rb") as f:
                    data = f.read()
            result = scrub(command, data, arguments.code_page)
            output = result.output
    except OSError as failure:
        shown = failure.filename if failure.filename is not None else ""
        sys.stderr.write("%s: %s%s\n" % (name, "%s: " % shown if shown else "",
                                         failure.strerror or failure))
        return 2
    except (ValueError, TypeError, QuillomarError) as failure:
        sys.stderr.write("%s: %s\n" % (name, failure))
        return 2
    sys.stderr.write(result.status)
    sys.stderr.flush()
    if output is not None:
        sys.stdout.buffer.write(output)
        sys.stdout.buffer.flush()
    return 0 if result.succeeded else 1


if __name__ == "__main__":
    sys.exit(main())
