// Runs that go wrong: each ends by itself, with exit code 0 and a status report that says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <functional>

#include "tests/support/ProgramFolder.h"

namespace {

std::string Elements(int count, const std::string& last = "") {
  std::string commStr;
  for (int i = 0; i < count; ++i) commStr += "k" + std::to_string(i) + "x=K" + std::to_string(i) + "x|";
  return commStr + last;
}

const std::string kTooMany =
    "ERROR\r\nToo many entries in your parameters string.\r\n"
    "Only the first 100 entries are applied as replacement pairs\r\n"
    "and only the first 101 are read; the rest were not used.\r\n";

struct FaultCase {
  std::string name;
  std::string commStr;
  std::function<void(ProgramFolder&)> prepare;
  std::string status;    // "%" stands for the program folder
  std::string output;    // expected ModData.txt; "-" absent
  bool needsNonRoot = false;
};

void WriteInput(ProgramFolder& f) { WriteFileBytes(f.File("RawData.txt"), "k0x k99x k100x abcxdef\r\n"); }

}  // namespace

TEST(FaultRun, EveryFailureEndsWithAReport) {
  namespace fs = std::filesystem;
  const FaultCase cases[] = {
      {"missing input", "a=b", [](ProgramFolder&) {},
       "ERROR\r\nCannot open file \"%RawData.txt\". No such file or directory\r\n", "-"},
      {"input is a folder", "a=b",
       [](ProgramFolder& f) { fs::create_directory(f.File("RawData.txt")); },
       "ERROR\r\nCannot read file \"%RawData.txt\". Is a directory\r\n", "-"},
      {"input not readable", "a=b",
       [](ProgramFolder& f) {
         WriteInput(f);
         chmod(f.File("RawData.txt").c_str(), 0);
       },
       "ERROR\r\nCannot open file \"%RawData.txt\". Permission denied\r\n", "-", true},
      {"output cannot be written", "a=b",
       [](ProgramFolder& f) {
         WriteInput(f);
         fs::create_symlink("/dev/full", f.File("ModData.txt"));
       },
       "ERROR\r\nCannot write file \"%ModData.txt\". No space left on device\r\n", "-"},
      {"count not a number", "::CNT=abc|a=b", WriteInput,
       "ERROR\r\n'abc' is not a valid integer value\r\n", "-"},
      {"start position beyond 32 bits", "::STP=99999999999", WriteInput,
       "ERROR\r\n'99999999999' is not a valid integer value\r\n", "-"},
      {"character number beyond 32 bits", "::4294967361=x", WriteInput,
       "ERROR\r\n'4294967361' is not a valid integer value\r\n", "-"},
      {"a pair in the 101st entry", Elements(101), WriteInput, kTooMany,
       "K0x K99x k100x abcxdef\r\n"},
      {"150 entries", Elements(150), WriteInput, kTooMany, "K0x K99x k100x abcxdef\r\n"},
      {"an option in the 101st entry is fine", Elements(100, "::SOE=F"), WriteInput,
       "SUCCESS\r\n", "K0x K99x k100x abcxdef\r\n"},
      // The end text is searched from the first character; the count still runs from -5.
      {"negative start position with an end text", "::STP=-5|::ENT=x", WriteInput,
       "SUCCESS\r\n", "k0x k99x \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) continue;  // root reads a file of mode 000
    ProgramFolder folder;
    c.prepare(folder);
    EXPECT_EQ(folder.Run(c.commStr, std::chrono::seconds(10)), 0);
    EXPECT_LT(folder.LastRunTime(), std::chrono::seconds(5));
    std::string status = c.status;
    if (const auto at = status.find('%'); at != std::string::npos)
      status.replace(at, 1, folder.File(""));
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), status);
    if (c.output == "-") {
      EXPECT_TRUE(!Exists(folder.File("ModData.txt")) || fs::is_symlink(folder.File("ModData.txt")));
    } else {
      EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.output);
    }
    // Nothing is left behind but the run files.
    for (const auto& entry : fs::directory_iterator(folder.File("")))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
          << entry.path();
  }
}

TEST(FaultRun, AStatusFileThatCannotBeWrittenIsToldOnStandardError) {
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  std::filesystem::create_directory(folder.File("ScrubSemaphore.txt"));
  EXPECT_EQ(folder.Run("a=b", std::chrono::seconds(10)), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "xby\r\n");
  EXPECT_NE(folder.Stderr().find("ScrubSemaphore.txt"), std::string::npos) << folder.Stderr();
}

TEST(FaultRun, AProgramFolderThatCannotBeWrittenEndsTheRun) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  chmod(folder.File("").c_str(), 0555);
  EXPECT_EQ(folder.Run("a=b", std::chrono::seconds(10)), 0);
  chmod(folder.File("").c_str(), 0755);
  EXPECT_FALSE(Exists(folder.File("ModData.txt")));
  EXPECT_NE(folder.Stderr().find("DBug.txt"), std::string::npos) << folder.Stderr();
}

TEST(FaultRun, AReportIsReplacedWholeNeverEmptied) {
  // The status of the last run stays readable until the new one replaces it in one step.
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  WriteFileBytes(folder.File("ScrubSemaphore.txt"), "previous run\r\n");
  struct stat before {};
  stat(folder.File("ScrubSemaphore.txt").c_str(), &before);
  EXPECT_EQ(folder.Run("a=b"), 0);
  struct stat after {};
  stat(folder.File("ScrubSemaphore.txt").c_str(), &after);
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file moved into place, not the old one emptied
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
}
