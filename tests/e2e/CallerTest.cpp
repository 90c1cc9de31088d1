// The calling scripts of examples/ that run on Linux (the shell one and the Python one), each
// run as a user runs it on a fresh program folder holding the real program (or, where a run must
// hang, a stand-in that waits): what they print, their exit codes, the files they leave, how
// callers on one folder take turns through its lock, and that no program outlives its caller.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

// The demo command string the scripts use when given none: every character a shell or cmd takes
// for its own, and a double quote written as a code.
const std::string kDemoCommand =
    "::LF=::SP|::CR=::SP|100%=all|a&b=a and b|x^2=x squared|'=::QD|World=Earth";
const std::string kDemoInput = "Hello World\nx^2 is 100% of a&b, 'quoted'\n";
const std::string kDemoOutput = "Hello Earth  x squared is all of a and b, \"quoted\"  \r\n";

// What an earlier run left, which wrong use must not touch.
const std::string kOldStatus = "ERROR\r\nfrom an earlier run\r\n";
const std::string kOldInput = "from an earlier run\r\n";

struct Caller {
  std::string name;
  std::string script;             // its file name, as its usage line names it
  std::vector<std::string> argv;  // the interpreter and the script
};

std::vector<Caller> Callers() {
  const std::string examples = std::string(TESTS_SOURCE_DIR) + "/../examples/";
  return {{"shell", "calling-script.sh", {"bash", examples + "calling-script.sh"}},
          {"python", "calling_script.py", {"python3", examples + "calling_script.py"}}};
}

struct CallerRun {
  std::optional<int> exitCode;
  std::string out, err;
};

// A caller started with these arguments (the program folder first), without a display (boxes
// are then answered on standard error) and with QUILLOMAR_TIMEOUT set to timeoutSeconds unless
// that is nullopt; its standard error goes to stderrFile when one is given. Finish waits for it.
class CallerProcess {
 public:
  CallerProcess(const Caller& caller, const std::vector<std::string>& args,
                const std::optional<std::string>& timeoutSeconds = std::nullopt,
                const std::string& stderrFile = "")
      : process_(Options(caller, args, timeoutSeconds, stderrFile, outputs_)) {}

  pid_t Pid() const { return process_.Pid(); }

  CallerRun Finish() {
    CallerRun run;
    run.exitCode = process_.Wait(60s);
    run.out = ReadFileBytes(outputs_.File("out"));
    if (Exists(outputs_.File("err"))) run.err = ReadFileBytes(outputs_.File("err"));
    return run;
  }

 private:
  static ChildProcess::Options Options(const Caller& caller, const std::vector<std::string>& args,
                                       const std::optional<std::string>& timeoutSeconds,
                                       const std::string& stderrFile, const TempFolder& outputs) {
    ChildProcess::Options options;
    options.Argv = caller.argv;
    options.Argv.insert(options.Argv.end(), args.begin(), args.end());
    options.Env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                   {"QT_QPA_PLATFORM", std::nullopt}, {"LC_ALL", "C"},
                   {"QUILLOMAR_TIMEOUT", timeoutSeconds}};
    options.StdoutFile = outputs.File("out");
    options.StderrFile = stderrFile.empty() ? outputs.File("err") : stderrFile;
    return options;
  }

  TempFolder outputs_;
  ChildProcess process_;
};

CallerRun RunCaller(const Caller& caller, const std::vector<std::string>& args,
                    const std::optional<std::string>& timeoutSeconds = std::nullopt) {
  return CallerProcess(caller, args, timeoutSeconds).Finish();
}

std::chrono::steady_clock::duration TimeSince(std::chrono::steady_clock::time_point start) {
  return std::chrono::steady_clock::now() - start;
}

// The program folder as the callers name it in their messages: without a trailing separator.
std::string FolderName(const ProgramFolder& folder) {
  return std::filesystem::path(folder.File("")).parent_path().string();
}

// A stand-in for the program in folder: a shell script that writes its process id to
// program.pid, then runs body (the run a user never answers, for instance).
void PutStandIn(const TempFolder& folder, const std::string& body) {
  WriteFileBytes(folder.File("Quillomar"),
                 "#!/bin/sh\necho $$ >\"$(dirname \"$0\")/program.pid\"\n" + body + "\n");
  std::filesystem::permissions(folder.File("Quillomar"), std::filesystem::perms::owner_all);
}

bool WaitForFile(const std::string& path, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  for (;;) {
    std::error_code missing;
    const auto size = std::filesystem::file_size(path, missing);
    if (!missing && size > 0) return true;
    if (std::chrono::steady_clock::now() > deadline) return false;
    std::this_thread::sleep_for(20ms);
  }
}

// True when no process has this id any more (a zombie still has it: its parent did not wait).
bool ProcessIsGone(pid_t pid) { return kill(pid, 0) == -1 && errno == ESRCH; }

pid_t EndedProcessId() {
  ChildProcess::Options options;
  options.Argv = {"true"};
  ChildProcess ended(options);
  ended.Wait(10s);
  return ended.Pid();
}

// True when Quillomar.lock is a regular file that nobody holds: the test takes the lock for a
// moment, as a caller would.
bool LockIsFree(const std::string& lock) {
  struct stat st {};
  if (lstat(lock.c_str(), &st) != 0 || !S_ISREG(st.st_mode)) return false;
  const int fd = open(lock.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool free = flock(fd, LOCK_EX | LOCK_NB) == 0;
  close(fd);
  return free;
}

// Another caller's run, as far as the lock goes: one process holding the lock on the folder's
// lock file (made if missing), so that killing it frees the lock. Returns once the lock is held.
ChildProcess HoldLock(const std::string& lock) {
  ChildProcess::Options options;
  options.Argv = {"bash", "-c", "exec 9>>\"$0\" && flock 9 && exec sleep 60", lock};
  ChildProcess holder(options);
  const auto deadline = std::chrono::steady_clock::now() + 20s;
  while (!Exists(lock) || LockIsFree(lock)) {
    if (std::chrono::steady_clock::now() > deadline) throw std::runtime_error("no lock holder");
    std::this_thread::sleep_for(10ms);
  }
  return holder;
}

// The processes that run this folder's program, as the system names their executable. A zombie
// has none: it can write nothing more.
std::vector<pid_t> ProgramsRunningIn(const ProgramFolder& folder) {
  const std::string program = std::filesystem::canonical(folder.File("Quillomar")).string();
  std::vector<pid_t> found;
  std::error_code ec;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", ec)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    std::error_code gone;
    if (std::filesystem::read_symlink(entry.path() / "exe", gone).string() == program)
      found.push_back(std::stoi(name));
  }
  return found;
}

// A named pipe that the test keeps open and full: a program whose standard error it is blocks
// at its first message, as one waiting for an answer in a box would wait.
class FullPipe {
 public:
  FullPipe() {
    if (mkfifo(Path().c_str(), 0600) != 0) throw std::runtime_error("cannot make a pipe");
    fd_ = open(Path().c_str(), O_RDWR | O_NONBLOCK | O_CLOEXEC);
    if (fd_ < 0) throw std::runtime_error("cannot open the pipe");
    const std::string block(4096, 'x');
    while (write(fd_, block.data(), block.size()) > 0) {
    }
  }
  ~FullPipe() { close(fd_); }
  FullPipe(const FullPipe&) = delete;
  FullPipe& operator=(const FullPipe&) = delete;
  std::string Path() const { return folder_.File("full-pipe"); }

 private:
  TempFolder folder_;
  int fd_ = -1;
};

void MakeOldLock(const ProgramFolder& folder, const std::optional<std::string>& owner) {
  std::filesystem::create_directory(folder.File("Quillomar.lock"));
  if (owner) WriteFileBytes(folder.File("Quillomar.lock/owner"), *owner + "\n");
}

}  // namespace

TEST(Caller, ScrubsWithACommandStringThatNeedsQuoting) {
  // The demo string, and one given by the caller with what a shell would glob, expand or squeeze
  // and a double quote, which a Linux command line carries as it is.
  struct Case { std::optional<std::string> given; std::string command, input, out; };
  const std::string given = "$HOME=home|*=star|a  b=c\\|q=\"Q\"";
  const Case cases[] = {
      {std::nullopt, kDemoCommand, kDemoInput, kDemoOutput},
      {given, given, "$HOME * a  b q\n", "home star c\\ \"Q\"\r\n"},
  };
  for (const Caller& caller : Callers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(caller.name + ", " + c.command);
      ProgramFolder folder;
      TempFolder inputs;
      WriteFileBytes(inputs.File("input.txt"), c.input);
      // The status of an earlier run is not taken for this one's.
      WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
      std::vector<std::string> args = {folder.File(""), inputs.File("input.txt")};
      if (c.given) args.push_back(*c.given);
      const CallerRun run = RunCaller(caller, args);
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.out, c.out);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), c.input);
      EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.out);
      EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
      // The lock file stays, and nobody holds it.
      EXPECT_TRUE(LockIsFree(folder.File("Quillomar.lock")));
      // The command string reached the program as one argument, unchanged.
      EXPECT_EQ(ReadFileBytes(folder.File("DBug.txt")),
                folder.File("") + "\r\n\r\n" + c.command + "\r\n");
    }
  }
}

TEST(Caller, AnErrorStatusIsPrintedAndEndsTheCallerWithAFailure) {
  for (const Caller& caller : Callers()) {
    SCOPED_TRACE(caller.name);
    ProgramFolder folder;
    TempFolder inputs;
    WriteFileBytes(inputs.File("input.txt"), "xay\n");
    const CallerRun run = RunCaller(caller, {folder.File(""), inputs.File("input.txt"), "a=::XY"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    // The status file's lines end the caller's standard error (the program's own report of the
    // box it could not show comes before them).
    std::string status = ReadFileBytes(folder.File("ScrubSemaphore.txt"));
    ASSERT_EQ(status.find("ERROR\r\nCould not find ::XY."), 0u) << status;
    std::erase(status, '\r');
    const std::string reported = "Quillomar reported:\n" + status;
    ASSERT_GE(run.err.size(), reported.size()) << run.err;
    EXPECT_EQ(run.err.substr(run.err.size() - reported.size()), reported) << run.err;
    EXPECT_TRUE(LockIsFree(folder.File("Quillomar.lock")));
  }
}

TEST(Caller, WrongUseIsFoundBeforeTheFolderIsTouched) {
  // Both callers answer each case alike; only an empty input is an ordinary run, and a time-out
  // set but empty is the default one.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::optional<std::string> timeoutSeconds;
    int exitCode;
    std::string err;  // "{script}" stands for the caller's file name
  };
  for (const Caller& caller : Callers()) {
    ProgramFolder folder;
    TempFolder inputs, noProgram;
    const std::string dir = FolderName(folder);
    WriteFileBytes(inputs.File("input.txt"), "xay\n");
    WriteFileBytes(inputs.File("empty.txt"), "");
    const std::string missing = inputs.File("missing.txt");
    const std::string usage = "usage: {script} PROGRAM_FOLDER INPUT_FILE [\"COMMAND_STRING\"]\n";
    const Case cases[] = {
        {"only the folder", {dir}, std::nullopt, 64, usage},
        {"an argument too many", {dir, inputs.File("input.txt"), "a=b", "c=d"}, std::nullopt, 64,
         usage},
        {"no program in the folder", {noProgram.File(""), inputs.File("input.txt"), "a=b"},
         std::nullopt, 64, "No program at " + noProgram.File("Quillomar") + "\n"},
        {"a missing input", {dir, missing, "a=b"}, std::nullopt, 64,
         "No input file " + missing + "\n"},
        {"a folder as input", {dir, inputs.Path().string(), "a=b"}, std::nullopt, 64,
         "No input file " + inputs.Path().string() + "\n"},
        {"an empty command string", {dir, inputs.File("input.txt"), ""}, std::nullopt, 64,
         "The command string is empty: give pairs such as a=b, or leave it out for the demo "
         "string.\n"},
        {"a time-out that is no whole number", {dir, inputs.File("input.txt"), "a=b"}, "1.5", 64,
         "QUILLOMAR_TIMEOUT must be a whole number of seconds from 1 to 999999, not \"1.5\".\n"},
        {"an empty input, the time-out set but empty", {dir, inputs.File("empty.txt"), "a=b"}, "",
         0, ""},
    };
    for (const Case& c : cases) {
      SCOPED_TRACE(caller.name + ", " + c.name);
      WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
      WriteFileBytes(folder.File("RawData.txt"), kOldInput);
      const CallerRun run = RunCaller(caller, c.args, c.timeoutSeconds);
      std::string err = c.err;
      if (err.find("{script}") != std::string::npos)
        err.replace(err.find("{script}"), 8, caller.script);
      EXPECT_EQ(run.exitCode, c.exitCode);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, err);
      EXPECT_EQ(run.err.find("Traceback"), std::string::npos);
      if (c.exitCode == 64) {
        EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
        EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), kOldStatus);
        EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), kOldInput);
      } else {
        EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
        EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), "");
      }
    }
  }
}

TEST(Caller, ALockInPlaceOfTheLockFileEndsTheCallerAtOnce) {
  // What the callers cannot lock, nor may remove: a folder holding files of its own, and a
  // symbolic link to a folder. Each is named with its reason, without waiting for a turn.
  struct Case { std::string name, reason; };
  const Case cases[] = {{"a folder with a file of its own", "Directory not empty"},
                        {"a link to a folder", "a symbolic link to a folder"}};
  for (const Caller& caller : Callers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(caller.name + ", " + c.name);
      ProgramFolder folder;
      TempFolder inputs, elsewhere;
      WriteFileBytes(inputs.File("input.txt"), "xay\n");
      WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
      const std::string lock = folder.File("Quillomar.lock");
      if (c.reason == "Directory not empty") {
        MakeOldLock(folder, std::to_string(EndedProcessId()));
        WriteFileBytes(lock + "/notes.txt", "kept\n");
      } else {
        std::filesystem::create_directory_symlink(elsewhere.Path(), lock);
      }
      const auto start = std::chrono::steady_clock::now();
      const CallerRun run =
          RunCaller(caller, {folder.File(""), inputs.File("input.txt"), "a=b"}, "30");
      EXPECT_LT(TimeSince(start), 15s);
      EXPECT_EQ(run.exitCode, 64);
      EXPECT_EQ(run.err,
                "Cannot take the lock " + lock + ": it is a folder, not a file (" + c.reason +
                    ").\n");
      EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), kOldStatus);
      EXPECT_FALSE(Exists(folder.File("RawData.txt")));
      // Nothing of it was removed.
      if (c.reason == "Directory not empty")
        EXPECT_EQ(ReadFileBytes(lock + "/notes.txt"), "kept\n");
      else
        EXPECT_TRUE(std::filesystem::is_symlink(lock));
    }
  }
}

TEST(Caller, ALockFileThatCannotBeMadeEndsTheCallerAtOnce) {
  // A program folder the user may not write: the lock file cannot be made there.
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  for (const Caller& caller : Callers()) {
    SCOPED_TRACE(caller.name);
    ProgramFolder folder;
    TempFolder inputs;
    WriteFileBytes(inputs.File("input.txt"), "xay\n");
    chmod(folder.File("").c_str(), 0555);
    const auto start = std::chrono::steady_clock::now();
    const CallerRun run =
        RunCaller(caller, {folder.File(""), inputs.File("input.txt"), "a=b"}, "30");
    chmod(folder.File("").c_str(), 0755);
    EXPECT_LT(TimeSince(start), 15s);
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.err,
              "Cannot take the lock " + folder.File("Quillomar.lock") + ": Permission denied\n");
    EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
  }
}

TEST(Caller, AnInputThatCannotBeCopiedEndsTheCallerBeforeTheProgramStarts) {
  // A folder in RawData.txt's place: the copy fails, is named with its reason, and the lock is
  // freed; the program never ran.
  for (const Caller& caller : Callers()) {
    SCOPED_TRACE(caller.name);
    ProgramFolder folder;
    TempFolder inputs;
    WriteFileBytes(inputs.File("input.txt"), "xay\n");
    std::filesystem::create_directory(folder.File("RawData.txt"));
    const CallerRun run = RunCaller(caller, {folder.File(""), inputs.File("input.txt"), "a=b"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "Cannot copy " + inputs.File("input.txt") + " to " +
                           folder.File("RawData.txt") + ": Is a directory\n");
    EXPECT_TRUE(std::filesystem::is_empty(folder.File("RawData.txt")));
    EXPECT_FALSE(Exists(folder.File("DBug.txt")));
    EXPECT_TRUE(LockIsFree(folder.File("Quillomar.lock")));
  }
}

TEST(Caller, TenCallersOnOneFolderEachGetTheirOwnRun) {
  // Shell and Python callers started together, round after round, on a folder whose lock file an
  // earlier run left: each with its own input and pairs, so that a run mixed with another's
  // shows in its output. No caller may find a program to end: that would be another's run.
  const std::vector<Caller> callers = Callers();
  ProgramFolder folder;
  TempFolder inputs;
  WriteFileBytes(folder.File("Quillomar.lock"), "");
  for (int round = 0; round < 6; ++round) {
    std::vector<std::unique_ptr<CallerProcess>> running;
    std::vector<std::string> expected;
    for (int i = 0; i < 10; ++i) {
      const std::string id = std::to_string(round) + "." + std::to_string(i);
      const std::string input = inputs.File("input" + id + ".txt");
      WriteFileBytes(input, "run " + id + ": xay\n");
      expected.push_back("run " + id + ": x" + id + "y\r\n");
      running.push_back(std::make_unique<CallerProcess>(
          callers[i % callers.size()], std::vector<std::string>{folder.File(""), input, "a=" + id},
          "120"));
    }
    for (int i = 0; i < 10; ++i) {
      SCOPED_TRACE("round " + std::to_string(round) + ", caller " + std::to_string(i) + " (" +
                   callers[i % callers.size()].name + ")");
      const CallerRun run = running[i]->Finish();
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.out, expected[i]);
      EXPECT_EQ(run.err, "");
    }
    EXPECT_TRUE(LockIsFree(folder.File("Quillomar.lock")));
  }
}

TEST(Caller, ALockNobodyHoldsCostsNoWait) {
  // The lock file of a caller killed while it held it, and the lock folder of the callers before
  // these (made with mkdir, with the id of its owner): an owner that ended, an id that a process
  // running now has (as after a reboot), none at all.
  struct Case { std::string name; std::optional<std::string> oldOwner; };
  const Case cases[] = {{"a lock file whose holder was killed", std::nullopt},
                        {"an old lock folder, its owner ended", std::to_string(EndedProcessId())},
                        {"an old lock folder, its owner id taken", "1"},
                        {"an old lock folder without owner", ""}};
  for (const Caller& caller : Callers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(caller.name + ", " + c.name);
      ProgramFolder folder;
      TempFolder inputs;
      WriteFileBytes(inputs.File("input.txt"), "xay\n");
      if (!c.oldOwner) {
        ChildProcess holder = HoldLock(folder.File("Quillomar.lock"));
        holder.Kill();
      } else {
        MakeOldLock(folder, c.oldOwner->empty() ? std::nullopt : c.oldOwner);
      }
      const auto start = std::chrono::steady_clock::now();
      const CallerRun run =
          RunCaller(caller, {folder.File(""), inputs.File("input.txt"), "a=b"}, "20");
      EXPECT_LT(TimeSince(start), 10s);
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.out, "xby\r\n");
      EXPECT_EQ(run.err, "");
      EXPECT_TRUE(LockIsFree(folder.File("Quillomar.lock")));
    }
  }
}

TEST(Caller, ALockHeldByAnotherRunIsWaitedForThenGivenUp) {
  for (const Caller& caller : Callers()) {
    SCOPED_TRACE(caller.name);
    ProgramFolder folder;
    TempFolder inputs;
    WriteFileBytes(inputs.File("input.txt"), "xay\n");
    WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
    ChildProcess holder = HoldLock(folder.File("Quillomar.lock"));
    const auto start = std::chrono::steady_clock::now();
    const CallerRun run =
        RunCaller(caller, {folder.File(""), inputs.File("input.txt"), "a=b"}, "1");
    EXPECT_GE(TimeSince(start), 1s);
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_EQ(run.err, "The program folder " + FolderName(folder) +
                           " is in use by another caller's run (Quillomar.lock); no status after "
                           "1 s.\n");
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), kOldStatus);
    EXPECT_FALSE(Exists(folder.File("RawData.txt")));
    EXPECT_TRUE(Exists(folder.File("Quillomar.lock")));
  }
}

TEST(Caller, ACallerWaitsItsTurnUntilTheLockIsFreed) {
  // The holder is killed: the system frees its lock, and the waiting caller runs.
  for (const Caller& caller : Callers()) {
    SCOPED_TRACE(caller.name);
    ProgramFolder folder;
    TempFolder inputs;
    WriteFileBytes(inputs.File("input.txt"), "xay\n");
    WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
    ChildProcess holder = HoldLock(folder.File("Quillomar.lock"));
    CallerProcess waiting(caller, {folder.File(""), inputs.File("input.txt"), "a=b"}, "20");
    std::this_thread::sleep_for(1500ms);
    // Still its turn to wait: nothing of the earlier run was touched.
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), kOldStatus);
    EXPECT_FALSE(Exists(folder.File("RawData.txt")));
    holder.Kill();
    const CallerRun run = waiting.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "xby\r\n");
    EXPECT_TRUE(LockIsFree(folder.File("Quillomar.lock")));
  }
}

TEST(Caller, NoStatusWithinTheTimeOutEndsTheProgramAndTheCaller) {
  // A program that waits for an answer nobody gives, one that does not end when asked to, and
  // one that ends without a status: in each the caller gives up after its time-out, and no
  // program is left to write into the next caller's run.
  struct Case { std::string name, body; };
  const Case cases[] = {{"waits", "exec sleep 60"},
                        {"ignores the request to end", "trap '' TERM\nexec sleep 60"},
                        {"ends without a status", "exit 0"}};
  for (const Caller& caller : Callers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(caller.name + ", " + c.name);
      TempFolder folder;
      PutStandIn(folder, c.body);
      WriteFileBytes(folder.File("input.txt"), "xay\n");
      const auto start = std::chrono::steady_clock::now();
      const CallerRun run =
          RunCaller(caller, {folder.Path().string(), folder.File("input.txt"), "a=b"}, "1");
      const auto elapsed = std::chrono::steady_clock::now() - start;
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err,
                "No status from Quillomar after 1 s; it may be waiting for an answer in a message "
                "box. The program was ended.\n");
      EXPECT_GE(elapsed, 1s);
      EXPECT_LT(elapsed, 20s);
      EXPECT_TRUE(ProcessIsGone(std::stoi(ReadFileBytes(folder.File("program.pid")))));
      EXPECT_TRUE(LockIsFree(folder.File("Quillomar.lock")));
    }
  }
}

TEST(Caller, ACallerEndedBySignalEndsItsProgramAndFreesTheLock) {
  struct Case { int signal, exitCode; };
  const Case cases[] = {{SIGINT, 130}, {SIGTERM, 143}};
  for (const Caller& caller : Callers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(caller.name + ", signal " + std::to_string(c.signal));
      TempFolder folder;
      PutStandIn(folder, "exec sleep 60");
      WriteFileBytes(folder.File("input.txt"), "xay\n");
      CallerProcess running(caller, {folder.Path().string(), folder.File("input.txt"), "a=b"});
      ASSERT_TRUE(WaitForFile(folder.File("program.pid"), 20s));
      kill(running.Pid(), c.signal);
      const CallerRun run = running.Finish();
      EXPECT_EQ(run.exitCode, c.exitCode);
      EXPECT_EQ(run.err.find("Traceback"), std::string::npos) << run.err;
      EXPECT_TRUE(ProcessIsGone(std::stoi(ReadFileBytes(folder.File("program.pid")))));
      EXPECT_TRUE(LockIsFree(folder.File("Quillomar.lock")));
    }
  }
}

TEST(Caller, ACallerKilledWhileItsProgramRunsTakesTheProgramAlong) {
  // The program stuck at a message nobody takes (its standard error a full pipe), its caller
  // killed with SIGKILL, which no script can catch: the system ends the program with it, and the
  // next caller's run is its own.
  for (const Caller& caller : Callers()) {
    SCOPED_TRACE(caller.name);
    ProgramFolder folder;
    TempFolder inputs;
    FullPipe pipe;
    WriteFileBytes(inputs.File("a.txt"), "aaa\n");
    WriteFileBytes(inputs.File("b.txt"), "bbb\n");
    CallerProcess first(caller, {folder.File(""), inputs.File("a.txt"), "a=::XY"}, "60",
                        pipe.Path());
    ASSERT_TRUE(WaitUntil([&] { return !ProgramsRunningIn(folder).empty(); }, 20s));
    std::this_thread::sleep_for(1s);
    ASSERT_FALSE(ProgramsRunningIn(folder).empty()) << "the program did not wait";
    ASSERT_FALSE(Exists(folder.File("ScrubSemaphore.txt")));
    kill(first.Pid(), SIGKILL);
    EXPECT_EQ(first.Finish().exitCode, 128 + SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return ProgramsRunningIn(folder).empty(); }, 10s));

    const CallerRun second = RunCaller(caller, {folder.File(""), inputs.File("b.txt"), "b=B"});
    EXPECT_EQ(second.exitCode, 0) << second.err;
    EXPECT_EQ(second.out, "BBB\r\n");
    EXPECT_EQ(second.err, "");  // no program was left to end
    EXPECT_TRUE(LockIsFree(folder.File("Quillomar.lock")));
  }
}

TEST(Caller, AProgramLeftRunningInTheFolderIsEndedBeforeTheRun) {
  // A program started in the folder without the lock, stuck at a message: the caller ends it,
  // says so, and only then runs, so that the stuck one cannot write into its run.
  for (const Caller& caller : Callers()) {
    SCOPED_TRACE(caller.name);
    ProgramFolder folder;
    TempFolder inputs;
    FullPipe pipe;
    WriteFileBytes(inputs.File("input.txt"), "xay\n");
    WriteFileBytes(folder.File("RawData.txt"), "aaa\n");
    ChildProcess::Options options;
    options.Argv = {folder.File("Quillomar"), "a=::XY"};
    options.Env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                   {"QT_QPA_PLATFORM", std::nullopt}, {"LC_ALL", "C"}};
    options.StderrFile = pipe.Path();
    ChildProcess left(options);
    ASSERT_TRUE(WaitUntil([&] { return !ProgramsRunningIn(folder).empty(); }, 20s));

    const CallerRun run =
        RunCaller(caller, {folder.File(""), inputs.File("input.txt"), "a=b"}, "20");
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "xby\r\n");
    EXPECT_EQ(run.err, "Quillomar (process " + std::to_string(left.Pid()) +
                           ") was still running in " + FolderName(folder) +
                           " from an earlier run; it was ended.\n");
    EXPECT_EQ(left.Wait(5s), 128 + SIGTERM);
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  }
}

TEST(Caller, TheProgramsInformationWordsPrintItsTextWithoutARun) {
  // Handed to the program, which prints its usage or version and touches no run file: the caller
  // prints that text and ends at once, without a turn at the folder (another run holds it here)
  // or a status to wait for.
  for (const Caller& caller : Callers()) {
    for (const std::string word : {"--version", "--help", "-h", "/?"}) {
      SCOPED_TRACE(caller.name + ", " + word);
      ProgramFolder folder;
      TempFolder inputs;
      WriteFileBytes(inputs.File("input.txt"), "xay\n");
      ASSERT_EQ(folder.Run(word), 0);
      const std::string text = folder.Stdout();
      ASSERT_NE(text.find("Quillomar " QUILLOMAR_VERSION "\n"), std::string::npos) << text;
      WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
      ChildProcess holder = HoldLock(folder.File("Quillomar.lock"));
      const auto start = std::chrono::steady_clock::now();
      const CallerRun run =
          RunCaller(caller, {folder.File(""), inputs.File("input.txt"), word}, "30");
      EXPECT_LT(TimeSince(start), 15s);
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.out, text);
      EXPECT_EQ(run.err, "");
      EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), kOldStatus);
      EXPECT_FALSE(Exists(folder.File("RawData.txt")));
    }
  }
}
