#!/usr/bin/env python3
"""A calling script: puts the text into the program's folder, starts the program with the command
string, waits for the status file, then prints the scrubbed text. Linux and Windows alike.

    python3 calling_script.py PROGRAM_FOLDER INPUT_FILE ["COMMAND_STRING"]

PROGRAM_FOLDER holds Quillomar (Quillomar.exe on Windows); give each caller its own copy, as the
program works in the folder that holds it. Without a command string a demo one is used. Prints
ModData.txt as the program wrote it (CR LF line ends) and exits 0; on an ERROR status prints the
status to standard error and exits 1; with no status after QUILLOMAR_TIMEOUT seconds (30 by
default) says so and exits 2.
"""
import os
import shutil
import subprocess
import sys
import time

DEMO_COMMAND = "::LF=::SP|::CR=::SP|100%=all|a&b=a and b|x^2=x squared|'=::QD|World=Earth"


def find_program(folder):
    names = ("Quillomar.exe", "Quillomar") if os.name == "nt" else ("Quillomar", "Quillomar.exe")
    for name in names:
        path = os.path.join(folder, name)
        if os.path.isfile(path):
            return path
    return None


def start(program, command):
    if os.name == "nt":
        # The program splits its command line by its own rule: double quotes only group, and a
        # backslash is an ordinary character. subprocess's list quoting follows the C runtime's
        # rule instead (it would double a backslash before the closing quote), so the line is
        # written here. A command string cannot hold a double quote: it writes ::QD.
        if '"' in command:
            raise ValueError('a command string cannot contain a double quote: write ::QD')
        return subprocess.Popen('"%s" "%s"' % (program, command))
    return subprocess.Popen([program, command])


def main(argv):
    if len(argv) not in (3, 4):
        print("usage: %s PROGRAM_FOLDER INPUT_FILE [COMMAND_STRING]" % argv[0], file=sys.stderr)
        return 64
    folder, input_file = argv[1], argv[2]
    command = argv[3] if len(argv) == 4 else DEMO_COMMAND
    timeout = float(os.environ.get("QUILLOMAR_TIMEOUT", "30"))

    program = find_program(folder)
    if program is None:
        print("No Quillomar program in %s" % folder, file=sys.stderr)
        return 64
    status_file = os.path.join(folder, "ScrubSemaphore.txt")

    # The status of the last run must not be taken for this one's.
    if os.path.lexists(status_file):
        os.remove(status_file)
    shutil.copyfile(input_file, os.path.join(folder, "RawData.txt"))
    process = start(program, command)

    # The program writes the status file last and replaces it whole: once it is there, it is
    # complete.
    deadline = time.monotonic() + timeout
    while not os.path.exists(status_file):
        if time.monotonic() >= deadline:
            print("No status from Quillomar after %g s; it may be waiting for an answer in a "
                  "message box." % timeout, file=sys.stderr)
            return 2
        time.sleep(0.1)
    try:
        process.wait(timeout=10)  # it closes by itself; its exit code is always 0
    except subprocess.TimeoutExpired:
        pass

    with open(status_file, "rb") as f:
        status = f.read().decode("latin-1").replace("\r\n", "\n")
    if status.split("\n", 1)[0] != "SUCCESS":
        print("Quillomar reported:", file=sys.stderr)
        print(status, end="", file=sys.stderr)
        return 1
    with open(os.path.join(folder, "ModData.txt"), "rb") as f:
        sys.stdout.buffer.write(f.read())
    sys.stdout.flush()
    return 0


if __name__ == "__main__":
    sys.exit(main(sys.argv))
