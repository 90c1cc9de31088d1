// The program asked how it is used or which version it is, the usual ways: it says it on
// standard output, ends with 0, and touches no run file; anything else stays a command string.
// An answer standard output did not take is a failure, told on standard error.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"

namespace {

// Every file of the folder with its bytes, to see that a run left it as it was.
std::map<std::string, std::string> FolderContents(const std::string& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    contents[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  return contents;
}

}  // namespace

TEST(Information, UsageAndVersionAreShownWithoutARun) {
  struct Case { std::string argument, mustHold; };
  const Case cases[] = {
      {"--help", "Usage: Quillomar \"COMMAND_STRING\""},
      {"-h", "Usage: Quillomar \"COMMAND_STRING\""},
      {"/?", "Usage: Quillomar \"COMMAND_STRING\""},
      {"--version", "Quillomar " QUILLOMAR_VERSION "\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    ProgramFolder folder;
    // The files of an earlier run, which a run would read, replace or remove.
    WriteFileBytes(folder.File("RawData.txt"), "Hello\n");
    WriteFileBytes(folder.File("ModData.txt"), "earlier\r\n");
    WriteFileBytes(folder.File("ScrubSemaphore.txt"), "SUCCESS\r\n");
    const auto before = FolderContents(folder.File(""));
    EXPECT_EQ(folder.Run(c.argument), 0);
    EXPECT_NE(folder.Stdout().find(c.mustHold), std::string::npos) << folder.Stdout();
    EXPECT_EQ(folder.Stderr(), "");
    EXPECT_EQ(FolderContents(folder.File("")), before);
  }
  ProgramFolder folder;
  ASSERT_EQ(folder.Run("--version"), 0);
  // One line, so that a script can take it as it is.
  EXPECT_EQ(folder.Stdout(), "Quillomar " QUILLOMAR_VERSION "\n");
}

TEST(Information, OnlyTheExactWordsAsk) {
  // Near misses, and the words inside a longer command string, are command strings as ever:
  // the run happens and the status says how it went.
  for (const std::string argument : {"--Help", "-H", "--version=1", "/?|a=b", " --help"}) {
    SCOPED_TRACE(argument);
    ProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), "Hello\n");
    EXPECT_EQ(folder.Run(argument), 0);
    EXPECT_EQ(folder.Stdout(), "");
    EXPECT_TRUE(std::filesystem::exists(folder.File("ScrubSemaphore.txt")));
    EXPECT_TRUE(std::filesystem::exists(folder.File("DBug.txt")));
  }
}

TEST(Information, AnAnswerStandardOutputDidNotTakeIsAFailure) {
  // /dev/full takes no byte: a script that asked must see that it got no answer.
  for (const std::string argument : {"--version", "--help"}) {
    SCOPED_TRACE(argument);
    ProgramFolder folder;
    TempFolder outputs;
    ChildProcess::Options options;
    options.Argv = {folder.File("Quillomar"), argument};
    options.Env = {{"DISPLAY", std::nullopt}, {"WAYLAND_DISPLAY", std::nullopt}, {"LC_ALL", "C"}};
    options.StdoutFile = "/dev/full";
    options.StderrFile = outputs.File("stderr.txt");
    ChildProcess program(options);
    EXPECT_EQ(program.Wait(std::chrono::seconds(20)), 1);
    EXPECT_EQ(ReadFileBytes(outputs.File("stderr.txt")),
              "Quillomar: The text could not be written to standard output: No space left on "
              "device\n");
    EXPECT_FALSE(std::filesystem::exists(folder.File("ScrubSemaphore.txt")));
  }
}
