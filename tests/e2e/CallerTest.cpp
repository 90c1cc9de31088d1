// The calling scripts of examples/ that run on Linux (the shell one and the Python one), each
// run as a user runs it on a fresh program folder holding the real program: what they print,
// their exit codes and the files they leave.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"

namespace {

// The demo command string the scripts use when given none: every character a shell or cmd takes
// for its own, and a double quote written as a code.
const std::string kDemoCommand =
    "::LF=::SP|::CR=::SP|100%=all|a&b=a and b|x^2=x squared|'=::QD|World=Earth";
const std::string kDemoInput = "Hello World\nx^2 is 100% of a&b, 'quoted'\n";
const std::string kDemoOutput = "Hello Earth  x squared is all of a and b, \"quoted\"  \r\n";

struct Caller {
  std::string name;
  std::vector<std::string> argv;  // the interpreter and the script
};

std::vector<Caller> Callers() {
  const std::string examples = std::string(TESTS_SOURCE_DIR) + "/../examples/";
  return {{"shell", {"bash", examples + "calling-script.sh"}},
          {"python", {"python3", examples + "calling_script.py"}}};
}

struct CallerRun {
  std::optional<int> exitCode;
  std::string out, err;
};

// Runs the caller on folder with these arguments after the folder, without a display (boxes are
// then answered on standard error) and with its time-out set when timeoutSeconds is not empty.
CallerRun RunCaller(const Caller& caller, const std::string& folder,
                    const std::vector<std::string>& args, const std::string& timeoutSeconds = "") {
  TempFolder outputs;
  ChildProcess::Options options;
  options.Argv = caller.argv;
  options.Argv.push_back(folder);
  options.Argv.insert(options.Argv.end(), args.begin(), args.end());
  options.Env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt},
                 {"QT_QPA_PLATFORM", std::nullopt}, {"LC_ALL", "C"}};
  if (!timeoutSeconds.empty()) options.Env["QUILLOMAR_TIMEOUT"] = timeoutSeconds;
  options.StdoutFile = outputs.File("out");
  options.StderrFile = outputs.File("err");
  ChildProcess process(options);
  CallerRun run;
  run.exitCode = process.Wait(std::chrono::seconds(60));
  run.out = ReadFileBytes(options.StdoutFile);
  run.err = ReadFileBytes(options.StderrFile);
  return run;
}

}  // namespace

TEST(Caller, ScrubsWithACommandStringThatNeedsQuoting) {
  // The demo string, and one given by the caller with what a shell would glob, expand or squeeze.
  struct Case { std::optional<std::string> given; std::string command, input, out; };
  const std::string given = "$HOME=home|*=star|a  b=c\\";
  const Case cases[] = {
      {std::nullopt, kDemoCommand, kDemoInput, kDemoOutput},
      {given, given, "$HOME * a  b\n", "home star c\\\r\n"},
  };
  for (const Caller& caller : Callers()) {
    for (const Case& c : cases) {
      SCOPED_TRACE(caller.name + ", " + c.command);
      ProgramFolder folder;
      TempFolder inputs;
      WriteFileBytes(inputs.File("input.txt"), c.input);
      // The status of an earlier run is not taken for this one's.
      WriteFileBytes(folder.File("ScrubSemaphore.txt"), "ERROR\r\nfrom an earlier run\r\n");
      std::vector<std::string> args = {inputs.File("input.txt")};
      if (c.given) args.push_back(*c.given);
      const CallerRun run = RunCaller(caller, folder.File(""), args);
      EXPECT_EQ(run.exitCode, 0) << run.err;
      EXPECT_EQ(run.out, c.out);
      EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), c.input);
      EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.out);
      EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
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
    const CallerRun run = RunCaller(caller, folder.File(""), {inputs.File("input.txt"), "a=::XY"});
    EXPECT_EQ(run.exitCode, 1);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("Quillomar reported:\nERROR\nCould not find ::XY."), std::string::npos)
        << run.err;
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")).find("ERROR\r\n"), 0u);
  }
}

TEST(Caller, NoStatusWithinTheTimeOutEndsTheCallerWithAFailure) {
  // A program that ends without writing any status: the caller gives up after its time-out.
  for (const Caller& caller : Callers()) {
    SCOPED_TRACE(caller.name);
    TempFolder folder;
    WriteFileBytes(folder.File("Quillomar"), "#!/bin/sh\nexit 0\n");
    std::filesystem::permissions(folder.File("Quillomar"), std::filesystem::perms::owner_all);
    WriteFileBytes(folder.File("input.txt"), "xay\n");
    const auto start = std::chrono::steady_clock::now();
    const CallerRun run =
        RunCaller(caller, folder.Path().string(), {folder.File("input.txt")}, "1");
    const auto elapsed = std::chrono::steady_clock::now() - start;
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_EQ(run.out, "");
    EXPECT_NE(run.err.find("No status from Quillomar after 1 s"), std::string::npos) << run.err;
    EXPECT_GE(elapsed, std::chrono::seconds(1));
    EXPECT_LT(elapsed, std::chrono::seconds(10));
  }
}
