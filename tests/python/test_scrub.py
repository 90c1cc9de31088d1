"""scrub(): its result, str through the scrub's code page, and the errors of a wrong call."""
import os
import subprocess
import sys

import pytest

from conftest import TYPICAL, ZEBRA_STATUS


@pytest.mark.parametrize("command, text, status, output", [
    (TYPICAL[0], TYPICAL[1], "SUCCESS\r\n", TYPICAL[2]),
    # An error the run goes on after: the status names it and the text is still scrubbed.
    ("::STF=ZEBRA|::SOE=F", b"no such animal", ZEBRA_STATUS, b"no such animal\r\n"),
    # An error that stops the run: no output.
    ("::CNT=abc|a=b", b"xay", None, None),
])
def test_the_result_is_a_tuple_and_says_what_its_status_says(quillomar, command, text, status,
                                                              output):
    result = quillomar.scrub(command, text, 1252)
    got_status, got_output = result
    assert isinstance(result, quillomar.ScrubResult) and len(result) == 2
    assert (result.status, result.output) == (got_status, got_output)
    if status is not None:
        assert got_status == status
    assert got_output == output
    assert result.lines == got_status.split("\r\n")[:-1]
    assert result.kind == result.lines[0] == ("SUCCESS" if result.succeeded else "ERROR")
    assert result.succeeded == (command == TYPICAL[0])
    if output is None:
        assert "'abc'" in result.lines[1]


@pytest.mark.parametrize("code_page, command, text, output", [
    (1252, "ä=ae", "Bär", "Baer\r\n"),
    (65001, "ä=ae|→=->", "Bär → Ärger", "Baer -> Ärger\r\n"),
    # A str command string with a bytes text, and the other way round: the output's type is the
    # text's, each str in the code page's bytes.
    (65001, "ä=ae", "Bär".encode("utf-8"), b"Baer\r\n"),
    (1252, "ä=ae".encode("cp1252"), "Bär", "Baer\r\n"),
])
def test_a_str_goes_through_the_code_page_of_the_scrub(quillomar, code_page, command, text,
                                                       output):
    assert quillomar.scrub(command, text, code_page) == ("SUCCESS\r\n", output)


@pytest.mark.parametrize("code_page, codec", [(65001, "utf-8"), (1252, "cp1252")])
def test_the_status_is_decoded_from_the_code_page_of_the_scrub(quillomar, code_page, codec):
    status, output = quillomar.scrub("::STF=Ärger|::SOE=F", "Bär".encode(codec), code_page)
    assert status == "ERROR\r\nThe search string Ärger could not be found\r\n"
    assert output == "Bär\r\n".encode(codec)


def test_an_output_byte_the_code_page_lacks_is_kept_as_an_escape(quillomar):
    # A control code may put a byte there that Windows-1252 does not decode: nothing is lost.
    status, output = quillomar.scrub("a=::129", "a", 1252)
    assert status == "SUCCESS\r\n"
    assert output.encode("cp1252", "surrogateescape") == b"\x81\r\n"


class NamingLibrary:
    """The real library, with the question a newer one answers: the Windows number of the code
    page a scrub uses, here UTF-8's for the system's."""

    def __init__(self, library):
        self.library = library

    def __getattr__(self, name):
        return getattr(self.library, name)

    def quillomar_code_page(self, code_page):
        return 65001 if code_page == 0 else code_page


def test_a_str_for_the_systems_code_page_uses_the_page_the_library_names(quillomar,
                                                                         monkeypatch):
    # In a UTF-8 locale the system's code page is UTF-8: a str is encoded so, never as
    # Windows-1252 behind the caller's back.
    monkeypatch.setenv("LC_ALL", "C.UTF-8")
    real = quillomar._loaded()
    if not hasattr(real, "quillomar_code_page"):
        monkeypatch.setattr(quillomar, "_library", NamingLibrary(real))
    assert quillomar.scrub("ä=ae", "Bär") == ("SUCCESS\r\n", "Baer\r\n")
    assert quillomar.scrub("::STF=Ärger|::SOE=F", b"x").status == \
        "ERROR\r\nThe search string Ärger could not be found\r\n"


def test_a_library_that_cannot_name_the_systems_code_page_asks_for_bytes(quillomar):
    library = quillomar._loaded()
    if hasattr(library, "quillomar_code_page"):
        pytest.skip("this library names the system's code page")
    with pytest.raises(quillomar.CodePageError, match="pass the command string and the text "
                                                      "as bytes, or name the code page"):
        quillomar.scrub("ä=ae", b"B\xe4r")
    # Bytes need no code page of the module's.
    assert quillomar.scrub(b"a=b", b"abc").succeeded


@pytest.mark.parametrize("command, text, message, what, position", [
    ("→=->", "a", "The command string holds the character '→' (U+2192), which code page 1252 "
                  "cannot carry", "command string", 1),
    ("a=b", "ab→", "The text holds the character '→' (U+2192) at position 3, which code page "
                   "1252 cannot carry", "text", 3),
])
def test_a_character_the_code_page_lacks_is_named(quillomar, command, text, message, what,
                                                  position):
    with pytest.raises(quillomar.UncarriedCharacterError) as raised:
        quillomar.scrub(command, text, 1252)
    assert str(raised.value) == message
    assert isinstance(raised.value, ValueError)
    assert (raised.value.what, raised.value.character, raised.value.position,
            raised.value.code_page) == (what, "→", position, 1252)


def test_a_str_for_a_code_page_the_library_does_not_take(quillomar):
    with pytest.raises(quillomar.CodePageError, match="does not take code page 1,"):
        quillomar.scrub("a=b", "a", 1)
    # As bytes, the library's own status says why.
    status, output = quillomar.scrub(b"a=b", b"a", 1)
    assert status.startswith("ERROR\r\nThe code page 1 is not known here") and output is None


@pytest.mark.parametrize("code_page, codec", [
    (1252, "cp1252"), (65001, "utf-8"), (437, "cp437"), (866, "cp866"), (932, "cp932"),
    (20866, "koi8-r"), (21866, "koi8-u"), (28591, "iso8859-1"), (28595, "iso8859-5"),
    (28605, "iso8859-15"), (28600, None), (1, None),
])
def test_the_codec_of_a_code_page(quillomar, code_page, codec):
    assert quillomar.code_page_codec(code_page) == codec


@pytest.mark.parametrize("arguments, failure, words", [
    ((None, b"x"), TypeError, "command string must be str or bytes, not NoneType"),
    (("a=b", 5), TypeError, "text must be bytes, bytearray, memoryview or str, not int"),
    (("a=b", None), TypeError, "not NoneType"),
    ((b"a=b", b"x", "1252"), TypeError, "code_page must be an int, not str"),
    ((b"a=b", b"x", 2 ** 32), ValueError, "code_page 4294967296 is outside 0 to 4294967295"),
    ((b"a=b", b"x", -1), ValueError, "code_page -1 is outside"),
    (("a=b\0c=d", b"x", 1252), ValueError, "holds a NUL character at position 4"),
    ((b"\0", b"x"), ValueError, "holds a NUL character at position 1"),
])
def test_a_wrong_call_is_refused_with_the_reason(quillomar, arguments, failure, words):
    with pytest.raises(failure, match=words):
        quillomar.scrub(*arguments)


@pytest.mark.parametrize("text", [bytearray(b"xay"), memoryview(b"__xay__")[2:5],
                                  memoryview(bytearray(b"xay"))])
def test_any_bytes_like_text_is_taken(quillomar, text):
    assert quillomar.scrub(b"a=b", text) == ("SUCCESS\r\n", b"xby\r\n")


def test_a_missing_library_is_named(quillomar, tmp_path):
    with pytest.raises(quillomar.QuillomarError, match="libquillomar.so"):
        quillomar.load(str(tmp_path))


def test_the_dll_of_its_bitness_is_found_in_the_windows_package(quillomar, callers, tmp_path):
    # The Windows package's layout: the DLLs in x64/ and x86/, the module in examples/.
    for machine in ("x64", "x86"):
        (tmp_path / machine).mkdir()
        (tmp_path / machine / "quillomar.dll").write_bytes(b"")
    (tmp_path / "examples").mkdir()
    (tmp_path / "examples" / "quillomar.py").write_bytes((callers / "quillomar.py").read_bytes())
    find = """import sys; sys.path.insert(0, sys.argv[1]); import quillomar
print(quillomar._find(None, windows=True, bits=int(sys.argv[2])))"""
    for bits, machine in ((64, "x64"), (32, "x86")):
        run = subprocess.run([sys.executable, "-c", find, str(tmp_path / "examples"), str(bits)],
                             capture_output=True, text=True, timeout=30)
        assert run.stdout.strip() == os.path.join(str(tmp_path), machine, "quillomar.dll"), \
            run.stderr
    # A folder given with the DLL in it, and one without.
    assert quillomar._find(str(tmp_path / "x86"), True, 32) == \
        os.path.join(str(tmp_path), "x86", "quillomar.dll")
    with pytest.raises(quillomar.QuillomarError, match=r"x64.quillomar\.dll"):
        quillomar._find(str(tmp_path / "examples"), True, 64)


@pytest.mark.parametrize("library_place", [("build", "api"), ()])
def test_the_module_in_a_clone_finds_the_built_library(callers, tmp_path, library_place):
    # examples/quillomar.py of a built clone: the library in build/api/, or in the top folder as
    # the Linux package holds it.
    (tmp_path / "examples").mkdir()
    (tmp_path / "examples" / "quillomar.py").write_bytes((callers / "quillomar.py").read_bytes())
    folder = tmp_path.joinpath(*library_place)
    folder.mkdir(parents=True, exist_ok=True)
    (folder / "libquillomar.so").write_bytes((callers / "libquillomar.so").read_bytes())
    use = ("import sys; sys.path.insert(0, sys.argv[1]); import quillomar\n"
           "print(quillomar.scrub(b'a=b', b'xay').output, quillomar._library._name)")
    run = subprocess.run([sys.executable, "-c", use, str(tmp_path / "examples")],
                         capture_output=True, text=True, timeout=30)
    assert run.stdout.split() == ["b'xby\\r\\n'", str(folder / "libquillomar.so")], run.stderr
