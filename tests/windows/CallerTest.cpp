// The Windows calling scripts of examples/, run under Wine by Wine's own cmd and cscript as a
// user on Windows runs them, on a fresh program folder holding the real Quillomar.exe: what they
// print, their exit codes and the files they leave. (There is no Windows Python here, so the
// Python caller is run by the Linux tests only.) How Wine's cmd differs from Windows' in what
// it reads of a command string: tests/windows/WineCallers.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/TempFolder.h"
#include "tests/windows/WineCallers.h"
#include "tests/windows/WineProgram.h"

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
