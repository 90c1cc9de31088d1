// The Windows calling scripts of examples/, run under Wine by Wine's own cmd and cscript as a
// user on Windows runs them, on a fresh program folder holding the real Quillomar.exe: what they
// print, their exit codes and the files they leave. (There is no Windows Python here, so the
// Python caller is run by the Linux tests only.)
//
// Wine hands its arguments to a Windows program quoted only where they hold a space, so a command
// string of the user's own reaches the batch file as a user writes it: in a batch file of the
// user's, which gives control to the caller on its last line. Wine's cmd reads a value again
// after it has put it into a line, which Windows' cmd never does: it drops a lone % from the
// line given to /c and from the arguments one batch file gives another, and a lone ! from a
// value put in with delayed expansion. So the batch file meets % (which it must write %% in its
// demo string) only in that string, and ! only on Windows; cscript reads no value again.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/windows/WineProgram.h"

namespace {

const std::string kDemoCommand =
    "::LF=::SP|::CR=::SP|100%=all|a&b=a and b|x^2=x squared|'=::QD|World=Earth";
const std::string kDemoInput = "Hello World\nx^2 is 100% of a&b, 'quoted'\n";
const std::string kDemoOutput = "Hello Earth  x squared is all of a and b, \"quoted\"  \r\n";

enum class Script { Batch, VBScript };

// A Linux path as Wine's drive Z: names it.
std::string WindowsPath(const std::filesystem::path& path) {
  std::string name = "Z:" + path.lexically_normal().string();
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

std::string ScriptPath(Script script) {
  const auto examples = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "examples";
  return WindowsPath(examples / (script == Script::Batch ? "calling-script.cmd"
                                                         : "calling-script.vbs"));
}

struct CallerRun {
  std::optional<int> exitCode;
  std::string out, err;
};

// Runs a caller on folder with the input and, when given, the command string, and with its
// time-out set when timeoutSeconds is not empty.
class CallerRunner {
 public:
  CallerRun Run(Script script, const WineProgramFolder& folder, const std::string& input,
                const std::optional<std::string>& command, const std::string& timeoutSeconds = "") {
    std::string programFolder = folder.WindowsFile("");
    programFolder.pop_back();  // no trailing backslash: the scripts add their own
    ChildProcess::Options options;
    if (script == Script::VBScript) {
      options.Argv = {"wine", "cscript", "//nologo", ScriptPath(script), programFolder, input};
      if (command) options.Argv.push_back(*command);
    } else if (!command) {
      options.Argv = {"wine", "cmd", "/c", ScriptPath(script), programFolder, input};
    } else {
      std::string doubled;
      for (const char c : *command) doubled += c == '%' ? std::string("%%") : std::string(1, c);
      WriteFileBytes(scratch_.File("user.cmd"), "@\"" + ScriptPath(script) + "\" \"" +
                                                    programFolder + "\" \"" + input + "\" \"" +
                                                    doubled + "\"\r\n");
      options.Argv = {"wine", "cmd", "/c", WindowsPath(scratch_.File("user.cmd"))};
    }
    options.Env = {{"WINEDEBUG", "-all"}, {"LC_ALL", "C.UTF-8"}};
    if (!timeoutSeconds.empty()) options.Env["QUILLOMAR_TIMEOUT"] = timeoutSeconds;
    options.StdoutFile = scratch_.File("out");
    options.StderrFile = scratch_.File("err");
    ChildProcess process(options);
    CallerRun run;
    run.exitCode = process.Wait(std::chrono::seconds(120));
    run.out = ReadFileBytes(options.StdoutFile);
    run.err = ReadFileBytes(options.StderrFile);
    return run;
  }

  // An input file outside the program folder, as Windows names it.
  std::string Input(const std::string& text) {
    WriteFileBytes(scratch_.File("input.txt"), text);
    return WindowsPath(scratch_.File("input.txt"));
  }

 private:
  TempFolder scratch_;
};

const char* Name(Script script) { return script == Script::Batch ? "batch" : "VBScript"; }

}  // namespace

TEST(WineCaller, ScrubsWithACommandStringThatNeedsQuoting) {
  // The demo string, and one of the user's.
  struct Case { Script script; std::optional<std::string> given; std::string command, input, out; };
  const std::string batchGiven = "x^2=x squared|a&b=a and b|World=Earth";
  const std::string vbsGiven = "50%=half|x^2=x squared|wow!=wow|a&b=a and b";
  const Case cases[] = {
      {Script::Batch, std::nullopt, kDemoCommand, kDemoInput, kDemoOutput},
      {Script::Batch, batchGiven, batchGiven, "x^2 of a&b, World\n",
       "x squared of a and b, Earth\r\n"},
      {Script::VBScript, std::nullopt, kDemoCommand, kDemoInput, kDemoOutput},
      {Script::VBScript, vbsGiven, vbsGiven, "x^2 is 50% of a&b, wow!\n",
       "x squared is half of a and b, wow\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.script)) + ", " + c.command);
    WineProgramFolder folder;
    CallerRunner runner;
    // The status of an earlier run is not taken for this one's.
    WriteFileBytes(folder.File("ScrubSemaphore.txt"), "ERROR\r\nfrom an earlier run\r\n");
    const CallerRun run = runner.Run(c.script, folder, runner.Input(c.input), c.given);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), c.input);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.out);
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
    // The command string reached the program as its argument 1, unchanged.
    EXPECT_EQ(ReadFileBytes(folder.File("DBug.txt")),
              folder.WindowsFile("") + "\r\n\r\n" + c.command + "\r\n");
  }
}

TEST(WineCaller, AnErrorStatusIsPrintedAndEndsTheCallerWithAFailure) {
  for (const Script script : {Script::Batch, Script::VBScript}) {
    SCOPED_TRACE(Name(script));
    WineProgramFolder folder;
    CallerRunner runner;
    const CallerRun run = runner.Run(script, folder, runner.Input("xay\n"), "a=::XY|::SOE=F");
    EXPECT_EQ(run.exitCode, 1);
    // The batch file prints it to standard error; cscript under Wine has standard output only.
    EXPECT_NE((run.out + run.err).find("Quillomar reported:\r\nERROR\r\nCould not find ::XY."),
              std::string::npos)
        << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")).find("ERROR\r\n"), 0u);
  }
}

TEST(WineCaller, NoStatusWithinTheTimeOutEndsTheCallerWithAFailure) {
  // In the program's place, a Windows program that ends at once without writing any status.
  const auto other = std::filesystem::path(QUILLOMAR_WINDOWS_EXE).parent_path() / "HoldFile.exe";
  for (const Script script : {Script::Batch, Script::VBScript}) {
    SCOPED_TRACE(Name(script));
    WineProgramFolder folder;
    std::filesystem::copy_file(other, folder.File("Quillomar.exe"),
                               std::filesystem::copy_options::overwrite_existing);
    CallerRunner runner;
    const CallerRun run = runner.Run(script, folder, runner.Input("xay\n"), std::nullopt, "1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE((run.out + run.err).find("No status from Quillomar after 1 s"), std::string::npos)
        << run.out << run.err;
    EXPECT_FALSE(Exists(folder.File("ModData.txt")));
  }
}
