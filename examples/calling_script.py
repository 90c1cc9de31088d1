#!/usr/bin/env python3
"""A calling script: puts the text into the program's folder, starts the program with the command
string, waits for the status file, then prints the scrubbed text. Linux and Windows alike.

    python3 calling_script.py PROGRAM_FOLDER INPUT_FILE ["COMMAND_STRING"]

PROGRAM_FOLDER holds Quillomar (Quillomar.exe on Windows). The program works in the folder that
holds it, so one folder serves one run at a time: callers take turns through the lock
Quillomar.lock in the program folder, held for the whole write-run-read sequence.

On Linux it is a lock on that file (fcntl.flock); on Windows the file held open with no sharing,
as the batch and VBScript callers hold it. Either way the system frees it when this script ends,
however it ends, so a lock nobody holds costs no wait; the file stays. The program is started so
that the system ends it when this script dies (on Linux the parent-death signal, on Windows a job
object that ends its processes when its last handle, this script's, closes), and a program still
running from an earlier run in the folder is ended before this one starts.

Without a command string a demo one is used. The program's information words (--help, -h, /?,
--version) print its text.

Exit codes: 0 SUCCESS, ModData.txt printed as the program wrote it (CR LF line ends); 1 ERROR, the
status printed to standard error; 2 no status (or no turn at the folder) within QUILLOMAR_TIMEOUT
seconds (30 by default), the program this caller started then ended; 64 wrong use, found before
anything in the folder is touched, or a lock that cannot be made or opened.
"""
import contextlib
import ctypes
import os
import shutil
import signal
import subprocess
import sys
import time

DEMO_COMMAND = "::LF=::SP|::CR=::SP|100%=all|a&b=a and b|x^2=x squared|'=::QD|World=Earth"
PROGRAM_NAME = "Quillomar.exe" if os.name == "nt" else "Quillomar"
LOCK_NAME = "Quillomar.lock"
POLL_SECONDS = 0.1
OWNERLESS_LOCK_SECONDS = 2.0  # a lock without an owner file this long lost its owner at birth
END_GRACE_SECONDS = 3.0       # for the program to go after it was asked to end
CLOSE_SECONDS = 10.0          # for the program to close by itself after writing its status
KILLED_SECONDS = 5.0          # for a program from an earlier run to go after a kill
INFORMATION_WORDS = ("--help", "-h", "/?", "--version")  # the program prints a text, runs nothing


class WrongUse(Exception):
    """Exit 64: the caller was given something it cannot run with."""


class GaveUp(Exception):
    """Exit 2: no turn at the folder, or no status, within the time-out."""


class OldLockFolder:
    """The callers before this one took the folder Quillomar.lock, with the file "owner" in it, as
    their lock. Such a folder, empty or holding only that file, is removed; anything else in the
    lock's place is not the callers' to remove."""

    @staticmethod
    def remove(path):
        if not os.path.isdir(path):
            return
        if os.path.islink(path):
            raise WrongUse("Cannot take the lock %s: it is a folder, not a file (a symbolic link "
                           "to a folder)." % path)
        with contextlib.suppress(OSError):
            os.remove(os.path.join(path, "owner"))
        try:
            os.rmdir(path)
        except FileNotFoundError:
            pass  # another caller removed it first
        except OSError as e:
            if os.path.isdir(path):
                raise WrongUse("Cannot take the lock %s: it is a folder, not a file (%s)."
                               % (path, e.strerror))


def kernel32():
    from ctypes import wintypes
    k = ctypes.WinDLL("kernel32", use_last_error=True)
    k.CreateFileW.restype = wintypes.HANDLE
    k.CreateFileW.argtypes = (wintypes.LPCWSTR, wintypes.DWORD, wintypes.DWORD, wintypes.LPVOID,
                              wintypes.DWORD, wintypes.DWORD, wintypes.HANDLE)
    k.CloseHandle.argtypes = (wintypes.HANDLE,)
    k.OpenProcess.restype = wintypes.HANDLE
    k.OpenProcess.argtypes = (wintypes.DWORD, wintypes.BOOL, wintypes.DWORD)
    k.QueryFullProcessImageNameW.argtypes = (wintypes.HANDLE, wintypes.DWORD, wintypes.LPWSTR,
                                             ctypes.POINTER(wintypes.DWORD))
    k.TerminateProcess.argtypes = (wintypes.HANDLE, wintypes.UINT)
    k.WaitForSingleObject.argtypes = (wintypes.HANDLE, wintypes.DWORD)
    k.CreateJobObjectW.restype = wintypes.HANDLE
    k.CreateJobObjectW.argtypes = (wintypes.LPVOID, wintypes.LPCWSTR)
    k.SetInformationJobObject.argtypes = (wintypes.HANDLE, ctypes.c_int, wintypes.LPVOID,
                                          wintypes.DWORD)
    k.AssignProcessToJobObject.argtypes = (wintypes.HANDLE, wintypes.HANDLE)
    k.EnumProcesses = ctypes.WinDLL("psapi", use_last_error=True).EnumProcesses
    k.EnumProcesses.argtypes = (ctypes.POINTER(wintypes.DWORD), wintypes.DWORD,
                                ctypes.POINTER(wintypes.DWORD))
    return k


class SharelessLock:
    """Windows: the file Quillomar.lock opened with no sharing. While this handle is open no other
    caller can open the file (the batch caller's redirection and the VBScript caller's open for
    appending fail), and the system closes it when this process ends, however it ends."""

    GENERIC_READ, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL = 0x80000000, 4, 0x80
    ERROR_SHARING_VIOLATION, ERROR_LOCK_VIOLATION = 32, 33

    def __init__(self, folder):
        self.path = os.path.join(folder, LOCK_NAME)
        self.handle = None

    def take(self, timeout, folder):
        OldLockFolder.remove(self.path)
        k = kernel32()
        invalid = ctypes.c_void_p(-1).value
        deadline = time.monotonic() + timeout
        while True:
            handle = k.CreateFileW(self.path, self.GENERIC_READ, 0, None, self.OPEN_ALWAYS,
                                   self.FILE_ATTRIBUTE_NORMAL, None)
            if handle not in (None, 0, invalid):
                self.handle, self.kernel32 = handle, k
                return
            error = ctypes.get_last_error()
            if error not in (self.ERROR_SHARING_VIOLATION, self.ERROR_LOCK_VIOLATION):
                # A folder in its place, a folder that cannot be written, no right to the file.
                raise WrongUse("Cannot take the lock %s: %s"
                               % (self.path, ctypes.FormatError(error).strip()))
            if time.monotonic() >= deadline:
                raise GaveUp("The program folder %s is in use by another caller's run "
                             "(Quillomar.lock); no status after %d s." % (folder, timeout))
            time.sleep(POLL_SECONDS)

    def release(self):
        if self.handle is not None:
            self.kernel32.CloseHandle(self.handle)
            self.handle = None


class FileLock:
    """Linux: a lock on the file Quillomar.lock, which the system holds for this process and frees
    when its descriptor closes, however the process ends."""

    def __init__(self, folder):
        self.path = os.path.join(folder, LOCK_NAME)
        self.fd = None

    def take(self, timeout, folder):
        import fcntl
        OldLockFolder.remove(self.path)
        # Made once and never removed: removing it while a caller holds it would let the next
        # one lock a new file of the same name. Opened for reading, which is all a lock needs, so
        # that a lock file another user made serves too.
        try:
            self.fd = os.open(self.path, os.O_RDONLY | os.O_CREAT, 0o666)
        except OSError as e:
            raise WrongUse("Cannot take the lock %s: %s" % (self.path, e.strerror))
        deadline = time.monotonic() + timeout
        while True:
            try:
                fcntl.flock(self.fd, fcntl.LOCK_EX | fcntl.LOCK_NB)
                return
            except BlockingIOError:
                pass
            except OSError as e:
                raise WrongUse("Cannot take the lock %s: %s" % (self.path, e.strerror))
            if time.monotonic() >= deadline:
                raise GaveUp("The program folder %s is in use by another caller's run "
                             "(Quillomar.lock); no status after %d s." % (folder, timeout))
            time.sleep(POLL_SECONDS)

    def release(self):
        # Closing is enough: the system frees the lock with the last descriptor of it.
        if self.fd is not None:
            os.close(self.fd)
            self.fd = None


def runs_program(pid, target):
    """True while the process runs the program at target (a zombie no longer does)."""
    try:
        return os.readlink("/proc/%d/exe" % pid) == target
    except OSError:
        return False


def program_processes(program):
    """The ids of the processes that run the program at its path: on Linux the executable the
    system names for each process, on Windows the image the process was started from."""
    if os.name != "nt":
        target = os.path.realpath(program)
        for name in os.listdir("/proc"):
            if name.isdigit() and runs_program(int(name), target):
                yield int(name)
        return
    from ctypes import wintypes
    k = kernel32()
    target = os.path.normcase(os.path.abspath(program))
    pids = (wintypes.DWORD * 4096)()
    size = wintypes.DWORD()
    if not k.EnumProcesses(pids, ctypes.sizeof(pids), ctypes.byref(size)):
        return
    process_query_limited_information = 0x1000
    for pid in pids[:size.value // ctypes.sizeof(wintypes.DWORD)]:
        handle = k.OpenProcess(process_query_limited_information, False, pid)
        if not handle:
            continue  # gone, or another user's
        try:
            name = ctypes.create_unicode_buffer(32768)
            length = wintypes.DWORD(len(name))
            if (k.QueryFullProcessImageNameW(handle, 0, name, ctypes.byref(length))
                    and os.path.normcase(name.value) == target):
                yield pid
        finally:
            k.CloseHandle(handle)


def end_process(pid, program):
    """Ends the process and waits until it is gone; False when it could not be ended."""
    if os.name != "nt":
        target = os.path.realpath(program)
        for sig, seconds in ((signal.SIGTERM, END_GRACE_SECONDS), (signal.SIGKILL, KILLED_SECONDS)):
            with contextlib.suppress(OSError):
                os.kill(pid, sig)
            give_up = time.monotonic() + seconds
            while runs_program(pid, target) and time.monotonic() < give_up:
                time.sleep(0.05)
            if not runs_program(pid, target):
                return True
        return False
    k = kernel32()
    process_terminate, synchronize, wait_object_0 = 0x0001, 0x00100000, 0
    handle = k.OpenProcess(process_terminate | synchronize, False, pid)
    if not handle:
        return True  # gone already
    try:
        k.TerminateProcess(handle, 1)
        return k.WaitForSingleObject(handle, int(KILLED_SECONDS * 1000)) == wait_object_0
    finally:
        k.CloseHandle(handle)


def information_run(pid):
    """Whether the process prints the program's usage or version (Linux: its arguments are
    readable), a run that touches no file of the folder."""
    try:
        with open("/proc/%d/cmdline" % pid, "rb") as f:
            args = f.read().split(b"\0")[:-1]
    except OSError:
        return False
    return len(args) == 2 and args[1].decode("utf-8", "replace") in INFORMATION_WORDS


def end_earlier_programs(program, folder):
    """A program still running from an earlier run in this folder would write its files
    into this one: one whose caller died before it could end it, or one started without the lock.
    Found by its path; on Linux a run printing the program's usage or version is left alone."""
    for pid in list(program_processes(program)):
        if os.name != "nt" and information_run(pid):
            continue
        if not end_process(pid, program):
            raise GaveUp("Quillomar (process %d) still runs in %s from an earlier run and could "
                         "not be ended; no run was started." % (pid, folder))
        print("Quillomar (process %d) was still running in %s from an earlier run; it was ended."
              % (pid, folder), file=sys.stderr)
        sys.stderr.flush()


def start(program, command):
    if os.name == "nt":
        # The program splits its command line by its own rule: double quotes only group, and a
        # backslash is an ordinary character. subprocess's list quoting follows the C runtime's
        # rule instead (it would double a backslash before the closing quote), so the line is
        # written here; the command string holds no double quote (checked as wrong use).
        process = subprocess.Popen('"%s" "%s"' % (program, command))
        end_with_this_process(process)
        return process
    return subprocess.Popen([program, command], preexec_fn=dies_with_this_process())


def dies_with_this_process():
    """Linux: what the child runs before the program, so that the system kills the program when
    this process dies, even by kill -9. The signal comes when the thread that started the child
    ends: this script starts it from its only thread."""
    pr_set_pdeathsig = 1
    libc = ctypes.CDLL(None, use_errno=True)
    parent = os.getpid()

    def set_signal():
        libc.prctl(pr_set_pdeathsig, signal.SIGKILL, 0, 0, 0)
        if os.getppid() != parent:
            os._exit(1)  # this process died before the signal was set: the program must not run

    return set_signal


def end_with_this_process(process):
    """Windows: puts the program into a job object that ends its processes when its last handle
    closes. This script holds the only handle and never closes it, so the system closes it when
    this script ends, however it ends. Where jobs cannot be had, the next caller ends the program
    instead (end_earlier_programs)."""
    k = kernel32()
    job_object_extended_limit_information = 9
    job_object_limit_kill_on_job_close = 0x2000

    class IoCounters(ctypes.Structure):
        _fields_ = [(n, ctypes.c_ulonglong) for n in
                    ("read_ops", "write_ops", "other_ops", "read_bytes", "write_bytes",
                     "other_bytes")]

    class BasicLimits(ctypes.Structure):
        _fields_ = [("per_process_user_time", ctypes.c_longlong),
                    ("per_job_user_time", ctypes.c_longlong),
                    ("limit_flags", ctypes.c_uint32),
                    ("minimum_working_set", ctypes.c_size_t),
                    ("maximum_working_set", ctypes.c_size_t),
                    ("active_process_limit", ctypes.c_uint32),
                    ("affinity", ctypes.c_size_t),
                    ("priority_class", ctypes.c_uint32),
                    ("scheduling_class", ctypes.c_uint32)]

    class ExtendedLimits(ctypes.Structure):
        _fields_ = [("basic", BasicLimits), ("io", IoCounters),
                    ("process_memory_limit", ctypes.c_size_t),
                    ("job_memory_limit", ctypes.c_size_t),
                    ("peak_process_memory_used", ctypes.c_size_t),
                    ("peak_job_memory_used", ctypes.c_size_t)]

    job = k.CreateJobObjectW(None, None)
    if not job:
        return
    limits = ExtendedLimits()
    limits.basic.limit_flags = job_object_limit_kill_on_job_close
    if not (k.SetInformationJobObject(job, job_object_extended_limit_information,
                                      ctypes.byref(limits), ctypes.sizeof(limits))
            and k.AssignProcessToJobObject(job, int(process._handle))):
        k.CloseHandle(job)
        return
    _jobs.append(job)  # kept open for as long as this script runs


_jobs = []


def end_program(process):
    """Ends the program by its id and waits until it is gone: a program left behind would write
    its files into the folder while the next caller's run uses it."""
    if process.poll() is None:
        process.terminate()
        try:
            process.wait(END_GRACE_SECONDS)
        except subprocess.TimeoutExpired:
            process.kill()
    process.wait()


@contextlib.contextmanager
def signals_held():
    """Lets the clean-up finish even when a second Ctrl+C or kill comes while it runs."""
    names = [n for n in ("SIGINT", "SIGTERM", "SIGHUP", "SIGBREAK") if hasattr(signal, n)]
    saved = {n: signal.signal(getattr(signal, n), signal.SIG_IGN) for n in names}
    try:
        yield
    finally:
        for n, handler in saved.items():
            signal.signal(getattr(signal, n), handler)


def leave_on_signal(signum, frame):
    # Leaves through the finally blocks, so that the lock is freed and the program ended.
    raise SystemExit(128 + signum)


def read_timeout():
    # Set but empty is the default too, as for most variables of a shell's environment.
    text = os.environ.get("QUILLOMAR_TIMEOUT") or "30"
    if not (text.isascii() and text.isdigit() and len(text) <= 6 and int(text) > 0):
        raise WrongUse('QUILLOMAR_TIMEOUT must be a whole number of seconds from 1 to 999999, '
                       'not "%s".' % text)
    return int(text)


def check_use(argv):
    """The arguments and what they name, checked before anything in the folder is touched."""
    if len(argv) not in (3, 4):
        raise WrongUse('usage: %s PROGRAM_FOLDER INPUT_FILE ["COMMAND_STRING"]'
                       % os.path.basename(argv[0]))
    folder, input_file = argv[1], argv[2]
    command = argv[3] if len(argv) == 4 else DEMO_COMMAND
    # "dir/" and "dir" are one folder; keep messages free of a doubled separator.
    stripped = folder.rstrip("/\\" if os.name == "nt" else "/")
    if stripped and not (os.name == "nt" and stripped.endswith(":")):
        folder = stripped
    timeout = read_timeout()
    program = os.path.join(folder, PROGRAM_NAME)
    if not (os.path.isfile(program) and os.access(program, os.X_OK)):
        raise WrongUse("No program at %s" % program)
    if not (os.path.isfile(input_file) and os.access(input_file, os.R_OK)):
        raise WrongUse("No input file %s" % input_file)
    if command == "":
        # The program would take an empty argument for its own built-in string, which nobody
        # calling through a script means.
        raise WrongUse("The command string is empty: give pairs such as a=b, or leave it out for "
                       "the demo string.")
    if os.name == "nt" and '"' in command:
        raise WrongUse("A command string cannot hold a double quote on Windows: write ::QD.")
    return folder, input_file, command, timeout, program


def put_input(folder, input_file):
    status_file = os.path.join(folder, "ScrubSemaphore.txt")
    raw_file = os.path.join(folder, "RawData.txt")
    # The status of the last run must not be taken for this one's.
    try:
        if os.path.lexists(status_file):
            os.remove(status_file)
    except OSError as e:
        raise WrongUse("Cannot remove the old status file %s: %s" % (status_file, e.strerror))
    try:
        # An input that is RawData.txt itself is in place already.
        if not (os.path.exists(raw_file) and os.path.samefile(input_file, raw_file)):
            shutil.copyfile(input_file, raw_file)
    except OSError as e:
        raise WrongUse("Cannot copy %s to %s: %s" % (input_file, raw_file, e.strerror))


def show_information(program, command, timeout):
    """The program's usage or version, which it prints to the output this script has: no run, so
    no lock and no status."""
    process = start(program, command)
    try:
        process.wait(timeout)
    except subprocess.TimeoutExpired:
        raise GaveUp("Quillomar did not end within %d s; it was ended." % timeout)
    finally:
        with signals_held():
            end_program(process)
    return 0


def run(argv):
    folder, input_file, command, timeout, program = check_use(argv)
    if command in INFORMATION_WORDS:
        return show_information(program, command, timeout)
    status_file = os.path.join(folder, "ScrubSemaphore.txt")
    lock = SharelessLock(folder) if os.name == "nt" else FileLock(folder)
    process = None
    try:
        lock.take(timeout, folder)
        end_earlier_programs(program, folder)
        put_input(folder, input_file)
        process = start(program, command)

        # The program writes the status file last and replaces it whole: once it is there, it
        # is complete.
        deadline = time.monotonic() + timeout
        while not os.path.exists(status_file):
            if time.monotonic() >= deadline:
                end_program(process)
                raise GaveUp("No status from Quillomar after %d s; it may be waiting for an "
                             "answer in a message box. The program was ended." % timeout)
            time.sleep(POLL_SECONDS)
        # It closes by itself right after writing the status; one that does not is ended.
        with contextlib.suppress(subprocess.TimeoutExpired):
            process.wait(CLOSE_SECONDS)
        end_program(process)

        with open(status_file, "rb") as f:
            status = f.read().decode("latin-1").replace("\r\n", "\n").rstrip("\n")
        if status.split("\n", 1)[0] != "SUCCESS":
            print("Quillomar reported:\n%s" % status, file=sys.stderr)
            return 1
        with open(os.path.join(folder, "ModData.txt"), "rb") as f:
            sys.stdout.buffer.write(f.read())
        sys.stdout.flush()
        return 0
    finally:
        with signals_held():
            if process is not None:
                end_program(process)
            lock.release()


def main(argv):
    for name in ("SIGTERM", "SIGHUP", "SIGBREAK"):
        if hasattr(signal, name):
            signal.signal(getattr(signal, name), leave_on_signal)
    try:
        return run(argv)
    except WrongUse as e:
        print(e, file=sys.stderr)
        return 64
    except GaveUp as e:
        print(e, file=sys.stderr)
        return 2
    except KeyboardInterrupt:
        return 130
    except OSError as e:
        # Starting the program or reading the files of its run: say which file and why.
        print("Cannot use %s: %s" % (e.filename, e.strerror), file=sys.stderr)
        return 1


if __name__ == "__main__":
    sys.exit(main(sys.argv))
