// The calling scripts of examples/ that run on Linux (the shell one and the Python one), each
// run as a user runs it on a fresh program folder holding the real program (or, where a run must
// hang, a stand-in that waits): what they print, their exit codes, the files they leave, and how
// two callers on one folder take turns through its lock.
#include <gtest/gtest.h>
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <filesystem>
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
// are then answered on standard error) and with its time-out set when timeoutSeconds is not
// empty; Finish waits for it.
class CallerProcess {
 public:
  CallerProcess(const Caller& caller, const std::vector<std::string>& args,
                const std::string& timeoutSeconds = "")
      : process_(Options(caller, args, timeoutSeconds, outputs_)) {}

  pid_t Pid() const { return process_.Pid(); }

  CallerRun Finish() {
    CallerRun run;
    run.exitCode = process_.Wait(60s);
    run.out = ReadFileBytes(outputs_.File("out"));
    run.err = ReadFileBytes(outputs_.File("err"));
    return run;
  }

 private:
  static ChildProcess::Options Options(const Caller& caller, const std::vector<std::string>& args,
                                       const std::string& timeoutSeconds,
                                       const TempFolder& outputs) {
    ChildProcess::Options options;
    options.Argv = caller.argv;
    options.Argv.insert(options.Argv.end(), args.begin(), args.end());
    options.Env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                   {"QT_QPA_PLATFORM", std::nullopt}, {"LC_ALL", "C"},
                   {"QUILLOMAR_TIMEOUT", std::nullopt}};
    if (!timeoutSeconds.empty()) options.Env["QUILLOMAR_TIMEOUT"] = timeoutSeconds;
    options.StdoutFile = outputs.File("out");
    options.StderrFile = outputs.File("err");
    return options;
  }

  TempFolder outputs_;
  ChildProcess process_;
};

CallerRun RunCaller(const Caller& caller, const std::vector<std::string>& args,
                    const std::string& timeoutSeconds = "") {
  return CallerProcess(caller, args, timeoutSeconds).Finish();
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

void MakeLock(const std::string& folder, const std::optional<std::string>& owner) {
  std::filesystem::create_directory(folder + "/Quillomar.lock");
  if (owner) WriteFileBytes(folder + "/Quillomar.lock/owner", *owner + "\n");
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
      EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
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
    EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
  }
}

TEST(Caller, WrongUseIsFoundBeforeTheFolderIsTouched) {
  // Both callers answer each case alike; only an empty input is an ordinary run.
  struct Case {
    std::string name;
    std::vector<std::string> args;
    std::string timeoutSeconds;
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
        {"only the folder", {dir}, "", 64, usage},
        {"an argument too many", {dir, inputs.File("input.txt"), "a=b", "c=d"}, "", 64, usage},
        {"no program in the folder", {noProgram.File(""), inputs.File("input.txt"), "a=b"}, "", 64,
         "No program at " + noProgram.File("Quillomar") + "\n"},
        {"a missing input", {dir, missing, "a=b"}, "", 64, "No input file " + missing + "\n"},
        {"a folder as input", {dir, inputs.Path().string(), "a=b"}, "", 64,
         "No input file " + inputs.Path().string() + "\n"},
        {"an empty command string", {dir, inputs.File("input.txt"), ""}, "", 64,
         "The command string is empty: give pairs such as a=b, or leave it out for the demo "
         "string.\n"},
        {"a time-out that is no whole number", {dir, inputs.File("input.txt"), "a=b"}, "1.5", 64,
         "QUILLOMAR_TIMEOUT must be a whole number of seconds from 1 to 999999, not \"1.5\".\n"},
        {"an empty input", {dir, inputs.File("empty.txt"), "a=b"}, "", 0, ""},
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
      EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
      if (c.exitCode == 64) {
        EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), kOldStatus);
        EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), kOldInput);
      } else {
        EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
        EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), "");
      }
    }
  }
}

TEST(Caller, ALockThatIsNoFolderIsNamedAsTheFault) {
  for (const Caller& caller : Callers()) {
    SCOPED_TRACE(caller.name);
    ProgramFolder folder;
    TempFolder inputs;
    WriteFileBytes(inputs.File("input.txt"), "xay\n");
    WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
    WriteFileBytes(folder.File("Quillomar.lock"), "");
    const CallerRun run = RunCaller(caller, {folder.File(""), inputs.File("input.txt"), "a=b"});
    EXPECT_EQ(run.exitCode, 64);
    EXPECT_EQ(run.err, "Cannot take the lock " + folder.File("Quillomar.lock") +
                           ": it is there but is not a folder.\n");
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), kOldStatus);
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
    EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
  }
}

TEST(Caller, TwoCallersOnOneFolderEachGetTheirOwnRun) {
  // Started together, each with its own input and pairs: without turns both printed one text.
  const std::vector<Caller> callers = Callers();
  const std::pair<Caller, Caller> pairings[] = {
      {callers[0], callers[0]}, {callers[1], callers[1]}, {callers[0], callers[1]}};
  for (const auto& [first, second] : pairings) {
    for (int round = 0; round < 2; ++round) {
      SCOPED_TRACE(first.name + " and " + second.name + ", round " + std::to_string(round));
      ProgramFolder folder;
      TempFolder inputs;
      WriteFileBytes(inputs.File("a.txt"), "aaa\n");
      WriteFileBytes(inputs.File("b.txt"), "bbb\n");
      CallerProcess a(first, {folder.File(""), inputs.File("a.txt"), "a=A"});
      CallerProcess b(second, {folder.File(""), inputs.File("b.txt"), "b=B"});
      const CallerRun runA = a.Finish();
      const CallerRun runB = b.Finish();
      EXPECT_EQ(runA.exitCode, 0) << runA.err;
      EXPECT_EQ(runA.out, "AAA\r\n");
      EXPECT_EQ(runB.exitCode, 0) << runB.err;
      EXPECT_EQ(runB.out, "BBB\r\n");
      EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
    }
  }
}

TEST(Caller, ALockWhoseOwnerIsGoneIsTakenOver) {
  // An owner that ended without freeing the lock, and one killed before it wrote its id.
  struct Case { std::string name; std::optional<std::string> owner; };
  const Case cases[] = {{"ended owner", std::to_string(EndedProcessId())},
                        {"no owner file", std::nullopt}};
  for (const Caller& caller : Callers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(caller.name + ", " + c.name);
      ProgramFolder folder;
      TempFolder inputs;
      WriteFileBytes(inputs.File("input.txt"), "xay\n");
      MakeLock(FolderName(folder), c.owner);
      const CallerRun run =
          RunCaller(caller, {folder.File(""), inputs.File("input.txt"), "a=b"}, "10");
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.out, "xby\r\n");
      EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
    }
  }
}

TEST(Caller, ALockHeldByARunningProcessIsWaitedForThenGivenUp) {
  // This test's own process, and one of another user where the tests do not run as root.
  const std::string owners[] = {std::to_string(getpid()), "1"};
  for (const Caller& caller : Callers()) {
    for (const std::string& owner : owners) {
      SCOPED_TRACE(caller.name + ", owner " + owner);
      ProgramFolder folder;
      TempFolder inputs;
      WriteFileBytes(inputs.File("input.txt"), "xay\n");
      WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
      MakeLock(FolderName(folder), owner);
      const auto start = std::chrono::steady_clock::now();
      const CallerRun run =
          RunCaller(caller, {folder.File(""), inputs.File("input.txt"), "a=b"}, "1");
      EXPECT_GE(std::chrono::steady_clock::now() - start, 1s);
      EXPECT_EQ(run.exitCode, 2);
      EXPECT_EQ(run.out, "");
      EXPECT_EQ(run.err, "The program folder " + FolderName(folder) +
                             " is in use by another caller's run (Quillomar.lock, process " +
                             owner + "); no status after 1 s.\n");
      EXPECT_EQ(ReadFileBytes(folder.File("Quillomar.lock/owner")), owner + "\n");
      EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), kOldStatus);
      EXPECT_FALSE(Exists(folder.File("RawData.txt")));
    }
  }
}

TEST(Caller, ACallerWaitsItsTurnUntilTheLockIsFreed) {
  for (const Caller& caller : Callers()) {
    SCOPED_TRACE(caller.name);
    ProgramFolder folder;
    TempFolder inputs;
    WriteFileBytes(inputs.File("input.txt"), "xay\n");
    WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
    MakeLock(FolderName(folder), std::to_string(getpid()));
    CallerProcess waiting(caller, {folder.File(""), inputs.File("input.txt"), "a=b"}, "20");
    std::this_thread::sleep_for(1500ms);
    // Still its turn to wait: nothing of the earlier run was touched.
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), kOldStatus);
    EXPECT_FALSE(Exists(folder.File("RawData.txt")));
    std::filesystem::remove_all(folder.File("Quillomar.lock"));
    const CallerRun run = waiting.Finish();
    EXPECT_EQ(run.exitCode, 0) << run.err;
    EXPECT_EQ(run.out, "xby\r\n");
    EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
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
      EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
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
      EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
    }
  }
}
