#!/usr/bin/env python3
"""A run of the real program on a text of 1 GB, set up as a calling script sets it up: the status
says SUCCESS, ModData.txt is the text with the pairs applied, byte for byte, and the program's
peak memory stays at or below 64 MB, as it must whatever the text's size.

The expected output does not come from the program. The text is one block of lines repeated;
no search text and no replacement holds a line end, so no match can span two blocks, and the
block ends with CR LF, which the program's line-break rule keeps. The output is then the block
with the pairs applied (by Python, in order) repeated, and its SHA-256 is taken block by block:
neither the text nor the output is ever held whole here.

The same text runs twice: with case, and ignoring case (::RCS=F, which holds for every pair).

  large_run_test.py PROGRAM [--size-mb N]

Exits 0 when both runs pass, 1 when one fails, 77 (a skip) when no folder has room for the files.
"""
import argparse
import hashlib
import os
import random
import re
import shutil
import signal
import sys
import tempfile
import time

MB = 1 << 20
PEAK_LIMIT_MB = 64
RUN_LIMIT_SECONDS = 240
RAM_FOLDER = "/dev/shm"
SKIP = 77

# Pairs in the order the program applies them. Single characters to others, a word to a longer
# text, which a later pair changes again (stages in order), a word to nothing, and words whose
# other-case spellings in the text only the run ignoring case replaces.
PAIRS = [
    (b"(", b"["),
    (b")", b"]"),
    (b'"', b"'"),
    (b"World", b"Planet Earth"),
    (b"Earth", b"Terra"),
    (b"Junk", b""),
    (b"hello", b"Goodbye"),
]

# How the command string writes what a command line cannot carry or that the string itself uses.
CODES = {b"(": b"::LP", b")": b"::RP", b'"': b"::QD", b" ": b"::SP"}

WORDS = [b"alpha", b"beta", b"gamma", b"hello", b"Hello", b"HELLO", b"hElLo", b"World",
         b"world", b"WORLD", b"Earth", b"Junk", b"junk", b"JUNK", b"Junkyard", b"value",
         b"$42", b"a", b"x"]


def encode(text):
    if not text:
        return b"::NUL"  # an empty right side would leave the pair out
    return b"".join(CODES.get(bytes([c]), bytes([c])) for c in text)


def command_string(ignore_case):
    parts = [b"::RCS=F"] if ignore_case else []
    parts += [encode(old) + b"=" + encode(new) for old, new in PAIRS]
    return b"|".join(parts).decode("ascii")


def text_block():
    """A few hundred kilobytes of lines ending in CR LF, of an odd length, so that the block's
    edges fall at ever other places of whatever pieces the program reads."""
    rng = random.Random(20240611)
    lines = []
    for _ in range(4001):
        words = []
        for _ in range(rng.randint(1, 16)):
            word = rng.choice(WORDS)
            r = rng.random()
            if r < 0.15:
                word = b"(" + word + b")"
            elif r < 0.25:
                word = b'"' + word + b'"'
            elif r < 0.3:
                word += rng.choice([b",", b".", b";"])
            words.append(word)
        lines.append(b" ".join(words))
    return b"\r\n".join(lines) + b"\r\n"


def apply_pairs(block, ignore_case):
    for old, new in PAIRS:
        if ignore_case:
            block = re.sub(re.escape(old), lambda _, new=new: new, block, flags=re.I)
        else:
            block = block.replace(old, new)
    return block


def check_premises(block):
    """What makes the block-wise reference right; a change to the pairs or the words that broke
    it would make the test check nothing."""
    for old, new in PAIRS:
        assert not set(old + new) & set(b"\r\n\0"), "a pair holds a line end or NUL"
    assert block.endswith(b"\r\n") and block.count(b"\n") == block.count(b"\r\n") == \
        block.count(b"\r") and b"\0" not in block and max(block) < 0x80


def repeated(block, count):
    """The block count times, in pieces of a few megabytes."""
    per_piece = max(1, (8 * MB) // len(block))
    piece = block * per_piece
    while count > 0:
        n = min(per_piece, count)
        yield piece if n == per_piece else block * n
        count -= n


def free_bytes(path):
    st = os.statvfs(path)
    return st.f_bavail * st.f_frsize


def choose_folder(need):
    for folder in (RAM_FOLDER, tempfile.gettempdir()):
        if os.path.isdir(folder) and free_bytes(folder) >= need:
            return folder
    print("SKIP: neither %s nor %s has the %d MB free that the text and its output need"
          % (RAM_FOLDER, tempfile.gettempdir(), need // MB))
    sys.exit(SKIP)


def run_program(folder, command):
    """Starts the program in its folder without a display and waits for it; returns its exit
    status, its peak resident memory in MB and the seconds it took. The rusage of the child
    itself is read, so nothing of this script's memory counts."""
    env = {k: v for k, v in os.environ.items() if k not in ("DISPLAY", "WAYLAND_DISPLAY")}
    env["LC_ALL"] = "C"
    with open(os.path.join(folder, "stderr.txt"), "wb") as err:
        start = time.monotonic()
        pid = os.posix_spawn(os.path.join(folder, "Quillomar"), ["Quillomar", command], env,
                             file_actions=[(os.POSIX_SPAWN_DUP2, err.fileno(), 2)])
    try:
        while True:
            done, status, usage = os.wait4(pid, os.WNOHANG)
            if done:
                return (os.waitstatus_to_exitcode(status), usage.ru_maxrss / 1024.0,
                        time.monotonic() - start)
            if time.monotonic() - start > RUN_LIMIT_SECONDS:
                raise RuntimeError("the program did not end within %d s" % RUN_LIMIT_SECONDS)
            time.sleep(0.05)
    finally:
        try:
            if os.waitpid(pid, os.WNOHANG) == (0, 0):
                os.kill(pid, signal.SIGKILL)
                os.waitpid(pid, 0)
        except ChildProcessError:
            pass  # already waited for


def first_difference(path, expected_pieces):
    """Where the file and the expected pieces first part, and the bytes of each from there, for
    the message."""
    offset = 0
    with open(path, "rb") as f:
        for piece in expected_pieces:
            got = f.read(len(piece))
            if got != piece:
                at = next((i for i, (a, b) in enumerate(zip(got, piece)) if a != b),
                          min(len(got), len(piece)))
                return offset + at, got[at:at + 40], piece[at:at + 40]
            offset += len(piece)
        return offset, f.read(40), b""


def check_run(name, folder, block, count, ignore_case):
    """One run over the text; returns the faults it found (none when it passed)."""
    command = command_string(ignore_case)
    out_block = apply_pairs(block, ignore_case)
    expected_size = len(out_block) * count
    expected = hashlib.sha256()
    for piece in repeated(out_block, count):
        expected.update(piece)

    code, peak_mb, seconds = run_program(folder, command)
    faults = []
    print("%s: %s" % (name, command))
    print("  ran %.1f s, exit code %d" % (seconds, code))

    status_path = os.path.join(folder, "ScrubSemaphore.txt")
    status = open(status_path, "rb").read() if os.path.exists(status_path) else None
    if status != b"SUCCESS\r\n":
        with open(os.path.join(folder, "stderr.txt"), "rb") as f:
            err = f.read()[-400:]
        faults.append("status %r, not SUCCESS (stderr: %r)" % (status, err))
    print("  status      %s" % ("SUCCESS" if status == b"SUCCESS\r\n" else repr(status)))

    output = os.path.join(folder, "ModData.txt")
    if not os.path.exists(output):
        faults.append("no ModData.txt")
        print("  output      missing")
    else:
        size = os.path.getsize(output)
        got = hashlib.sha256()
        with open(output, "rb") as f:
            for piece in iter(lambda: f.read(8 * MB), b""):
                got.update(piece)
        if got.digest() == expected.digest() and size == expected_size:
            print("  output      SHA-256 ok (%d bytes)" % size)
        else:
            where = first_difference(output, repeated(out_block, count))
            faults.append("ModData.txt is %d bytes, %d expected; SHA-256 %s, %s expected; "
                          "from byte %d it holds %r where %r was expected"
                          % ((size, expected_size, got.hexdigest(), expected.hexdigest())
                             + where))
            print("  output      WRONG")
        os.unlink(output)  # room for the next run's output

    verdict = "ok" if peak_mb <= PEAK_LIMIT_MB else "ABOVE the %d MB limit" % PEAK_LIMIT_MB
    print("  peak memory %.1f MB (%.2f x the text of %d MB): %s"
          % (peak_mb, peak_mb * MB / (len(block) * count), len(block) * count // MB, verdict))
    if peak_mb > PEAK_LIMIT_MB:
        faults.append("peak memory %.1f MB, above the %d MB limit (%.2f x the text)"
                      % (peak_mb, PEAK_LIMIT_MB, peak_mb * MB / (len(block) * count)))
    return faults


def main():
    ap = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    ap.add_argument("program", help="the program's binary")
    ap.add_argument("--size-mb", type=int, default=1024, help="the text's size (default 1024)")
    args = ap.parse_args()
    if not os.access(args.program, os.X_OK):
        sys.exit("%s: not an executable program" % args.program)

    # A kill by the test runner's time limit still removes the files.
    for sig in (signal.SIGTERM, signal.SIGINT, signal.SIGHUP):
        signal.signal(sig, lambda signum, _: sys.exit(128 + signum))

    start = time.monotonic()
    block = text_block()
    check_premises(block)
    count = -(-(args.size_mb * MB) // len(block))
    text_size = len(block) * count
    largest_output = max(len(apply_pairs(block, ic)) for ic in (False, True)) * count
    # The text, and the output with perhaps a temporary one being written beside it.
    folder = tempfile.mkdtemp(prefix="quillomar-large-run-",
                              dir=choose_folder(text_size + 2 * largest_output + 64 * MB))
    faults = []
    try:
        shutil.copy(args.program, os.path.join(folder, "Quillomar"))
        with open(os.path.join(folder, "RawData.txt"), "wb") as f:
            for piece in repeated(block, count):
                f.write(piece)
        print("RawData.txt: %d bytes (a block of %d bytes %d times) in %s"
              % (text_size, len(block), count, os.path.dirname(folder)))
        for name, ignore_case in (("with case", False), ("ignoring case", True)):
            faults += ["%s: %s" % (name, fault)
                       for fault in check_run(name, folder, block, count, ignore_case)]
    finally:
        shutil.rmtree(folder, ignore_errors=True)
    print("took %.0f s" % (time.monotonic() - start))
    for fault in faults:
        print("FAIL " + fault)
    return 1 if faults else 0


if __name__ == "__main__":
    sys.exit(main())
