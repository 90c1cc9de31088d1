"""scrub_file(): the bytes of scrub() streamed from file to file, an output replaced only whole,
links and permission bits kept as the program keeps them, and what a killed call left removed."""
import errno
import os
import signal
import stat
import subprocess
import sys
import time
from unittest import mock

import pytest

from conftest import TYPICAL

TEXT = b"one two three\r\nBEGIN xa END\nzebra-less\r\n"


def files(folder):
    return sorted(os.listdir(folder))


@pytest.mark.parametrize("command, text", [
    (TYPICAL[0].encode(), TEXT),
    (b"::STT=BEGIN|::ENT=END|a=b", TEXT),
    # The window falls back to the text's start: the file is read a second time.
    (b"::STT=missing|::CNT=3|o=0", TEXT),
    # An error the run goes on after, and one that stops it.
    (b"::STF=ZEBRA|::SOE=F", TEXT),
    (b"::CNT=abc|a=b", TEXT),
    (b"a=b", b""),
])
def test_the_file_gets_the_bytes_of_scrub(quillomar, tmp_path, command, text):
    source, target = tmp_path / "in.txt", tmp_path / "out.txt"
    source.write_bytes(text)
    status, output = quillomar.scrub(command, text)
    result = quillomar.scrub_file(command, str(source), str(target))
    assert isinstance(result, quillomar.FileScrubResult)
    assert result == (status, None if output is None else len(output))
    assert result.succeeded == status.startswith("SUCCESS")
    if output is None:
        assert files(tmp_path) == ["in.txt"]
    else:
        assert target.read_bytes() == output
        assert files(tmp_path) == ["in.txt", "out.txt"]


def test_several_megabytes_and_in_place(quillomar, tmp_path):
    data = b"".join(b"line %d of the text\n" % i for i in range(400000))  # about 9 MB
    command = b"::LF=::SP|o=0|text=TEXT"
    status, output = quillomar.scrub(command, data)
    assert status == "SUCCESS\r\n"
    source, target = tmp_path / "big.txt", tmp_path / "big-out.txt"
    source.write_bytes(data)
    assert quillomar.scrub_file(command, source, target) == (status, len(output))
    assert target.read_bytes() == output, "the streamed output differs"
    # Into the input file itself: it is read whole before the output replaces it.
    assert quillomar.scrub_file(command, source, source) == (status, len(output))
    assert source.read_bytes() == output, "the output in place differs"
    assert files(tmp_path) == ["big-out.txt", "big.txt"]


def test_a_stopped_run_leaves_the_output_as_it_was(quillomar, tmp_path):
    source, target = tmp_path / "in.txt", tmp_path / "out.txt"
    source.write_bytes(b"xay\r\n" * 50000)
    target.write_bytes(b"an earlier output")
    status, length = quillomar.scrub_file(b"::CNT=abc|a=b", source, target)
    assert status.startswith("ERROR\r\n") and "'abc'" in status and length is None
    assert target.read_bytes() == b"an earlier output"
    assert files(tmp_path) == ["in.txt", "out.txt"]


@pytest.mark.parametrize("method, failure, named", [
    ("readinto", OSError(errno.EIO, "Input/output error"), "in.txt"),
    ("write", OSError(errno.ENOSPC, "No space left on device"), "out.txt"),
    ("readinto", KeyboardInterrupt(), None),
])
def test_what_failed_inside_a_callback_is_raised(quillomar, tmp_path, method, failure, named):
    # A reader or writer that fails part-way: the exception is raised after the run it stopped,
    # an OSError naming its file, and nothing of the output is left.
    real_open = open
    source, target = tmp_path / "in.txt", tmp_path / "out.txt"
    source.write_bytes(b"xay\r\n" * 200000)
    target.write_bytes(b"an earlier output")

    def open_failing(path, mode="r", *args, **kwargs):
        f = real_open(path, mode, *args, **kwargs)
        calls = [0]
        wrapped = getattr(f, method)

        def fail_after_first(*a):
            calls[0] += 1
            if calls[0] > 1:
                raise failure
            return wrapped(*a)
        if (method == "readinto") == ("r" in mode):
            setattr(f, method, fail_after_first)
        return f

    with mock.patch.object(quillomar, "open", open_failing, create=True):
        with pytest.raises(type(failure)) as raised:
            quillomar.scrub_file(b"a=b", str(source), str(target))
    if named:
        assert raised.value.filename == str(tmp_path / named)
    assert target.read_bytes() == b"an earlier output"
    assert files(tmp_path) == ["in.txt", "out.txt"]


@pytest.mark.parametrize("command, expected", [
    (b"o=0", ("SUCCESS\r\n", b"0ne tw0 three\r\n")),
    # A window that needs a second reading: refused with the reason.
    (b"::STT=missing|::CNT=3|o=0", None),
])
def test_a_text_from_a_pipe(quillomar, tmp_path, command, expected):
    # The pipe holds the whole text before the run, so that no writer waits on it.
    target = tmp_path / "out.txt"
    read_end, write_end = os.pipe()
    try:
        os.write(write_end, b"one two three\r\n")
        os.close(write_end)
        status, length = quillomar.scrub_file(command, "/dev/fd/%d" % read_end, str(target))
    finally:
        os.close(read_end)
    if expected:
        assert (status, target.read_bytes()) == expected
    else:
        assert "the caller's reader cannot start the text again" in status and length is None
        assert files(tmp_path) == []


def test_a_symbolic_link_stays_one_and_its_files_bits_are_kept(quillomar, tmp_path):
    source, real, link = tmp_path / "in.txt", tmp_path / "real.txt", tmp_path / "out.txt"
    source.write_bytes(b"xay")
    real.write_bytes(b"an earlier output")
    os.chmod(real, 0o640)
    link.symlink_to("real.txt")
    assert quillomar.scrub_file(b"a=b", source, link).succeeded
    assert os.readlink(link) == "real.txt"
    assert real.read_bytes() == b"xby\r\n"
    assert stat.S_IMODE(os.stat(real).st_mode) == 0o640
    assert files(tmp_path) == ["in.txt", "out.txt", "real.txt"]


@pytest.mark.skipif(os.name == "posix" and os.geteuid() == 0, reason="root may write any file")
def test_an_output_that_may_not_be_written_is_kept(quillomar, tmp_path):
    source, target = tmp_path / "in.txt", tmp_path / "out.txt"
    source.write_bytes(b"xay")
    target.write_bytes(b"kept")
    os.chmod(target, 0o444)
    with pytest.raises(PermissionError) as raised:
        quillomar.scrub_file(b"a=b", source, target)
    assert raised.value.filename == str(target)
    assert target.read_bytes() == b"kept"


@pytest.mark.parametrize("make", [os.mkdir, os.mkfifo])
def test_only_a_regular_file_is_replaced(quillomar, tmp_path, make):
    # A folder or a named pipe in the output's place is reported, never replaced or waited on.
    source, target = tmp_path / "in.txt", tmp_path / "out.txt"
    source.write_bytes(b"xay")
    make(target)
    with pytest.raises(OSError, match="Not a regular file") as raised:
        quillomar.scrub_file(b"a=b", source, target)
    assert raised.value.filename == str(target)
    assert files(tmp_path) == ["in.txt", "out.txt"]


def test_missing_files_are_named_by_their_own_names(quillomar, tmp_path):
    source = tmp_path / "in.txt"
    source.write_bytes(b"xay")
    missing = tmp_path / "none.txt"
    with pytest.raises(FileNotFoundError) as raised:
        quillomar.scrub_file(b"a=b", str(missing), str(tmp_path / "out.txt"))
    assert raised.value.filename == str(missing) and "none.txt" in str(raised.value)
    # The output's folder: named by the output, never by the part file it would grow in.
    output = str(tmp_path / "no-folder" / "out.txt")
    with pytest.raises(FileNotFoundError) as raised:
        quillomar.scrub_file(b"a=b", str(source), output)
    assert raised.value.filename == output and ".part" not in str(raised.value)
    assert files(tmp_path) == ["in.txt"]


def test_the_next_call_removes_what_a_killed_call_left(quillomar, callers, tmp_path):
    # A real call killed while it streams a text from a pipe that stays open: its part file is
    # left behind, named with its process id.
    target = tmp_path / "out.txt"
    child = subprocess.Popen(
        [sys.executable, "-c", "import sys; sys.path.insert(0, sys.argv[1]); import quillomar; "
         "quillomar.scrub_file(b'a=b', '/dev/stdin', sys.argv[2])", str(callers), str(target)],
        stdin=subprocess.PIPE)
    try:
        child.stdin.write(b"xay\r\n" * 10000)
        child.stdin.flush()
        deadline = time.monotonic() + 30
        while not [n for n in files(tmp_path) if n.endswith(".part")]:
            assert time.monotonic() < deadline and child.poll() is None, "no part file came"
            time.sleep(0.01)
        time.sleep(0.2)  # well into the text
    finally:
        child.send_signal(signal.SIGKILL)
        child.wait()
        child.stdin.close()
    leftover = [n for n in files(tmp_path) if n.endswith(".part")]
    assert leftover == ["out.txt.%d-%s.part" % (child.pid, leftover[0][-13:-5])]

    # A part file of a process that runs may still grow, and other files are not the output's.
    running = subprocess.Popen([sys.executable, "-c", "import time; time.sleep(60)"])
    try:
        kept = ["out.txt.%d-0badcafe.part" % running.pid, "out.txt.%d-notes.part" % child.pid,
                "other.txt.%d-0badcafe.part" % child.pid]
        for name in kept:
            (tmp_path / name).write_bytes(b"")
        source = tmp_path / "in.txt"
        source.write_bytes(b"xay")
        assert quillomar.scrub_file(b"a=b", source, target) == ("SUCCESS\r\n", 5)
        assert target.read_bytes() == b"xby\r\n"
        assert files(tmp_path) == sorted(kept + ["in.txt", "out.txt"])
    finally:
        running.kill()
        running.wait()
