"""python -m quillomar COMMAND [INPUT [OUTPUT]]: the module as a filter, run as a user runs it
(here the module file itself, as in the package's examples/)."""
import subprocess
import sys

import pytest

from conftest import TYPICAL, ZEBRA_STATUS

COMMAND, TEXT, EXPECTED = TYPICAL


def run(callers, *arguments, stdin=b""):
    return subprocess.run([sys.executable, str(callers / "quillomar.py"), *map(str, arguments)],
                          input=stdin, capture_output=True, timeout=60)


@pytest.mark.parametrize("use_input, use_output", [(False, False), (True, False), (False, True),
                                                   (True, True)])
def test_files_or_standard_streams(callers, tmp_path, use_input, use_output):
    source, target = tmp_path / "in.txt", tmp_path / "out.txt"
    source.write_bytes(TEXT)
    arguments = [COMMAND, source if use_input else "-"] + ([target] if use_output else [])
    done = run(callers, *arguments, stdin=b"" if use_input else TEXT)
    assert (done.returncode, done.stderr) == (0, b"SUCCESS\r\n")
    assert (target.read_bytes() if use_output else done.stdout) == EXPECTED
    if use_output:
        assert done.stdout == b""


def test_a_window_that_starts_over_on_standard_input(callers, tmp_path):
    # The text is read twice: standard input, a pipe, is held so that it can be.
    done = run(callers, "::STT=missing|::CNT=3|o=0", "-", tmp_path / "out.txt",
               stdin=b"one two three\r\n")
    # The start text is not found (an ERROR the run goes on after), never "cannot start again".
    assert (done.returncode, (tmp_path / "out.txt").read_bytes()) == (1, b"0ne\r\n")
    assert b"missing" in done.stderr and b"cannot start" not in done.stderr, done.stderr


@pytest.mark.parametrize("arguments, code, stderr", [
    (["--", "-=+"], 0, b"SUCCESS\r\n"),
    # The run's ERROR: its status, the output as far as the run writes one, exit 1.
    (["::STF=ZEBRA|::SOE=F"], 1, ZEBRA_STATUS.encode()),
    (["--code-page", "1", "a=b"], 1, b"ERROR\r\nThe code page 1 is not known here"),
    # A wrong call: a usage line, exit 2.
    ([], 2, b"usage: python -m quillomar"),
    (["a", "b", "c", "d"], 2, b"usage: python -m quillomar"),
    (["--code-page", "x", "a=b"], 2, b"usage: python -m quillomar"),
    (["--code-page", str(2 ** 32), "a=b"], 2, b"python -m quillomar: code_page 4294967296 is "
                                              b"outside"),
])
def test_exit_codes(callers, arguments, code, stderr):
    done = run(callers, *arguments, stdin=b"no such animal")
    assert done.returncode == code
    assert done.stderr.startswith(stderr), done.stderr
    assert b"Traceback" not in done.stderr


@pytest.mark.parametrize("missing", ["input", "output folder"])
def test_a_file_that_cannot_be_opened_is_named_without_a_traceback(callers, tmp_path, missing):
    source = tmp_path / "in.txt"
    source.write_bytes(TEXT)
    named = tmp_path / ("none.txt" if missing == "input" else "no-folder/out.txt")
    arguments = [named, tmp_path / "out.txt"] if missing == "input" else [source, named]
    done = run(callers, COMMAND, *arguments)
    assert done.returncode == 2
    assert done.stderr == b"python -m quillomar: %s: No such file or directory\n" \
        % str(named).encode()
