// The platform's Windows file side in pieces under Wine, through FileInPieces.exe (built beside
// the program): a file read in pieces of any size whole and in order while others may read it
// but not write it, a missing file or a folder refused naming it, and a replacement written in
// pieces that leaves the old file to every reader until it is committed and nothing when it is
// dropped.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/FileChecks.h"
#include "tests/support/TempFolder.h"
#include "tests/windows/WineStart.h"

namespace {

const std::string kHelper =
    (std::filesystem::path(QUILLOMAR_WINDOWS_EXE).parent_path() / "FileInPieces.exe").string();

// A file of the folder as Windows programs under Wine name it: drive Z: is the Linux root.
std::string WindowsName(const std::string& linuxPath) {
  std::string path = "Z:" + linuxPath;
  for (char& c : path)
    if (c == '/') c = '\\';
  return path;
}

// FileInPieces.exe started under Wine with its standard output into a file.
ChildProcess StartHelper(const std::vector<std::string>& args, const std::string& output) {
  ChildProcess::Options options;
  options.Argv = WineCommand(kHelper);
  options.Argv.insert(options.Argv.end(), args.begin(), args.end());
  options.Env = {{"WINEDEBUG", "-all"}, {"LC_ALL", "C.UTF-8"}};
  options.StdoutFile = output;
  return ChildProcess(options);
}

// What the helper printed so far, its Windows line ends made Linux ones.
std::string Printed(const std::string& output) {
  if (!Exists(output)) return "";
  std::string text = ReadFileBytes(output);
  std::erase(text, '\r');
  return text;
}

struct HelperRun {
  std::optional<int> exitCode;
  std::string printed;
};

HelperRun RunHelper(const TempFolder& scratch, const std::vector<std::string>& args) {
  const std::string output = scratch.File("printed.txt");
  HelperRun run;
  run.exitCode = StartHelper(args, output).Wait(std::chrono::seconds(60));
  run.printed = Printed(output);
  return run;
}

}  // namespace

TEST(WineFileInPieces, AFileIsReadInPiecesOfAnySizeWhileOthersMayReadButNotWriteIt) {
  TempFolder folder, scratch;
  const std::string file = folder.File("RawData.txt");
  const std::string bytes = MixedBytes(10007);
  WriteFileBytes(file, bytes);
  for (const std::size_t room : {std::size_t{1}, std::size_t{7}, std::size_t{4096},
                                 bytes.size() + 1}) {
    SCOPED_TRACE("pieces of " + std::to_string(room));
    const std::string copy = folder.File("copy.bin");
    const HelperRun run =
        RunHelper(scratch, {"read", WindowsName(file), std::to_string(room), WindowsName(copy)});
    EXPECT_EQ(run.exitCode, 0) << run.printed;
    EXPECT_EQ(run.printed, "writer refused\nreader let in\nsize 10007\nend\n");
    EXPECT_EQ(ReadFileBytes(copy), bytes);
  }
}

TEST(WineFileInPieces, ReadingRefusesAMissingFileAndAFolderNamingThem) {
  TempFolder folder, scratch;
  struct Case {
    std::string path;
    std::string message;
  };
  const std::string missing = WindowsName(folder.File("missing.txt"));
  const std::string asFolder = WindowsName(folder.File(""));
  const Case cases[] = {
      {missing, "error: Cannot open file \"" + missing + "\". "},
      {asFolder, "error: Cannot read file \"" + asFolder + "\". It is a folder, not a regular file\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.path);
    const HelperRun inPieces =
        RunHelper(scratch, {"read", c.path, "4096", WindowsName(scratch.File("copy"))});
    EXPECT_EQ(inPieces.exitCode, 1);
    EXPECT_EQ(inPieces.printed.rfind(c.message, 0), 0u) << inPieces.printed;
  }
}

TEST(WineFileInPieces, AReplacementWrittenInPiecesLeavesTheOldFileUntilItIsCommitted) {
  const std::string old = "old text\r\n";
  for (const bool commit : {true, false}) {
    SCOPED_TRACE(commit ? "committed" : "dropped");
    TempFolder folder, scratch;
    const std::string file = folder.File("ModData.txt");
    WriteFileBytes(file, old);
    const std::string text = MixedBytes(200000);
    WriteFileBytes(scratch.File("source.bin"), text);
    const std::string output = scratch.File("printed.txt");
    ChildProcess helper = StartHelper(
        {"replace", WindowsName(file), "1000", "4099", WindowsName(scratch.File("source.bin")),
         WindowsName(scratch.File("release")), commit ? "commit" : "drop"},
        output);

    // Once the whole text is written and before the helper goes on, another reader still
    // finds the old file, and the new text waits beside it.
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(60);
    while (Printed(output) != "written\n" && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));
    ASSERT_EQ(Printed(output), "written\n");
    EXPECT_EQ(ReadFileBytes(file), old);
    EXPECT_EQ(Names(folder.Path()).size(), 2u);
    WriteFileBytes(scratch.File("release"), "");

    EXPECT_EQ(helper.Wait(std::chrono::seconds(60)), 0);
    EXPECT_EQ(Printed(output), commit ? "written\ncommitted\n" : "written\ndropped\n");
    EXPECT_EQ(ReadFileBytes(file), commit ? text : old);
    EXPECT_EQ(Names(folder.Path()), std::vector<std::string>{"ModData.txt"});
  }
}
