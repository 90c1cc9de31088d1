// The Windows program in a program folder of any name and any depth, under Wine: a name with
// characters the ANSI code page does not have, and a folder more than 300 characters deep. The
// program finds its folder and writes its files there all the same; where it shows the folder
// to a person (the debug trace, a status line) it writes it in the ANSI code page, with '?' for
// each character the code page cannot carry.
//
// The calling scripts are run in the folder whose name the code page cannot carry. They are not
// run in the deep folder: under Wine neither of them can start a program there, for reasons of
// Wine's own, not of the scripts' or the program's (each seen with plain commands of a script in
// such a folder):
// - cmd: "copy" into the folder fails with "File name is too long" (with the \\?\ form too), and
//   "start" fails ("ShellExecuteEx failed: File not found"), as does starting the program by
//   its path alone ("Can't recognize ... as an internal or external command"); "if exist", a
//   redirection and "del" with the \\?\ form work.
// - cscript: WScript.Shell's Run never returns (cscript waits for ever, \\?\ form or not), and
//   Exec fails with 0x80070002 (file not found); FileSystemObject's GetAbsolutePathName returns
//   "?!" and DeleteFile fails, while FileExists, CopyFile and OpenTextFile work.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "tests/windows/WineCallers.h"
#include "tests/windows/WineProgram.h"

namespace {

// Several folders one inside the other, more than 300 characters in all with the temporary
// folder they are made in (each a name Linux allows).
std::filesystem::path DeepFolder() {
  std::filesystem::path deep;
  for (const char c : {'a', 'b', 'c', 'd'}) deep /= std::string(80, c);
  return deep;
}

const std::string kWideName = "\xD0\xBF\xD0\xB0\xD0\xBF\xD0\xBA\xD0\xB0 \xE4\xB8\xAD";  // папка 中

struct FolderCase {
  std::string name;
  std::filesystem::path folder;  // UTF-8, as Linux names it
  WineRunOptions run;
  // The folder's last name in the ANSI code page, as the program shows it; empty: unchanged.
  std::string shownName;
};

std::vector<FolderCase> FolderCases() {
  return {
      {"Cyrillic and CJK in code page 1252", kWideName, {}, "????? ?"},
      // 1251 has the Cyrillic letters, not the CJK one.
      {"Cyrillic and CJK in code page 1251", kWideName,
       {.locale = "ru_RU.UTF-8", .ansiCharset = "CP1251"},
       "\xEF\xE0\xEF\xEA\xE0 ?"},
      {"more than 300 characters deep", DeepFolder(), {}, ""},
  };
}

// The program folder as the program shows it, with its trailing backslash.
std::string ShownFolder(const WineProgramFolder& folder, const FolderCase& c) {
  std::string shown = folder.WindowsFile("");
  if (!c.shownName.empty()) {
    const std::string name = c.folder.filename().string();
    shown.replace(shown.rfind(name), name.size(), c.shownName);
  }
  return shown;
}

}  // namespace

TEST(WineFolder, RunsInAFolderOfAnyNameAndDepth) {
  for (const FolderCase& c : FolderCases()) {
    SCOPED_TRACE(c.name);
    WineProgramFolder folder(QUILLOMAR_WINDOWS_EXE, c.folder);
    if (c.shownName.empty()) {
      ASSERT_GT(folder.WindowsFile("").size(), 300u);
    }
    WriteFileBytes(folder.File("RawData.txt"), "Hello World\r\n");
    EXPECT_EQ(folder.Run({"World=Earth"}, std::chrono::seconds(60), c.run), 0);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "Hello Earth\r\n");
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n") << folder.Stderr();
    EXPECT_EQ(ReadFileBytes(folder.File("DBug.txt")),
              ShownFolder(folder, c) + "\r\n\r\nWorld=Earth\r\n");
  }
}

TEST(WineFolder, AFailureNamesTheFileAsShown) {
  for (const FolderCase& c : FolderCases()) {
    SCOPED_TRACE(c.name);
    WineProgramFolder folder(QUILLOMAR_WINDOWS_EXE, c.folder);
    EXPECT_EQ(folder.Run({"a=b|::SOE=F"}, std::chrono::seconds(60), c.run), 0);  // no input
    const std::string status = ReadFileBytes(folder.File("ScrubSemaphore.txt"));
    const std::string expected =
        "ERROR\r\nCannot open file \"" + ShownFolder(folder, c) + "RawData.txt\". ";
    EXPECT_EQ(status.substr(0, expected.size()), expected);
    // Then the system's reason, on the same line.
    EXPECT_GT(status.size(), expected.size() + 2) << status;
    EXPECT_EQ(status.find("\r\n", expected.size()), status.size() - 2) << status;
  }
}

TEST(WineFolder, TheCallersWorkInAFolderWhoseNameTheCodePageCannotCarry) {
  for (const Script script : {Script::Batch, Script::VBScript}) {
    SCOPED_TRACE(Name(script));
    WineProgramFolder folder(QUILLOMAR_WINDOWS_EXE, kWideName);
    CallerRunner runner;
    const CallerRun run = runner.Run(script, folder, runner.Input(kDemoInput), std::nullopt);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, kDemoOutput);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), kDemoOutput);
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  }
}
