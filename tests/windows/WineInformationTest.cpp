// The Windows program asked how it is used or which version it is: the text goes to where its
// output goes (a file or pipe a script reads), or into a box when it has nowhere to write, as
// when started from Explorer; it ends with 0 and touches no run file.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>

#include "tests/windows/WineProgram.h"

namespace {

std::map<std::string, std::string> FolderContents(const WineProgramFolder& folder) {
  std::map<std::string, std::string> contents;
  for (const auto& entry : std::filesystem::directory_iterator(folder.File("")))
    contents[entry.path().filename().string()] = ReadFileBytes(entry.path().string());
  return contents;
}

void WriteEarlierRun(const WineProgramFolder& folder) {
  WriteFileBytes(folder.File("RawData.txt"), "Hello\r\n");
  WriteFileBytes(folder.File("ModData.txt"), "earlier\r\n");
  WriteFileBytes(folder.File("ScrubSemaphore.txt"), "SUCCESS\r\n");
}

}  // namespace

TEST(WineInformation, WrittenToTheOutputAScriptReads) {
  struct Case { std::string argument, mustHold; };
  const Case cases[] = {
      {"--help", "Usage: Quillomar \"COMMAND_STRING\"\r\n"},
      {"/?", "Usage: Quillomar \"COMMAND_STRING\"\r\n"},
      {"--version", "Quillomar " QUILLOMAR_VERSION "\r\n"},
  };
  // With the display: the output decides where the text goes, not the want of a desktop.
  WineRunOptions run;
  run.captureStdout = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.argument);
    WineProgramFolder folder;
    WriteEarlierRun(folder);
    const auto before = FolderContents(folder);
    EXPECT_EQ(folder.Run({c.argument}, std::chrono::seconds(60), run), 0);
    EXPECT_NE(folder.Stdout().find(c.mustHold), std::string::npos) << folder.Stdout();
    EXPECT_EQ(FolderContents(folder), before);
  }
}

TEST(WineInformation, ShownInABoxWithNowhereToWrite) {
  const XTools x;
  WineProgramFolder folder;
  WriteEarlierRun(folder);
  const auto before = FolderContents(folder);
  ChildProcess program = folder.Start({"--help"});
  const std::optional<ScreenWindow> box = WaitForBox(x, "Quillomar");
  ASSERT_TRUE(box) << folder.Stderr();
  EXPECT_TRUE(AnswerBox(x, *box, {{"Return"}}));
  EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 0);
  EXPECT_EQ(FolderContents(folder), before);
}
