// The real program, copied into a fresh folder per run as a calling script would, without a
// display. The fixed runs are shared with the Windows program's tests (tests/windows).
#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/FixedRunCases.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/TempFolder.h"

namespace {

using expected::kModFileInUseStatus;

}  // namespace

TEST(Program, TypicalRunByteForByte) {
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "Hello\r\nWorld\r\n");
  const auto start = std::chrono::steady_clock::now();
  EXPECT_EQ(folder.Run("::LF=::SP|::CR=::SP|World=Earth"), 0);
  const auto elapsed = std::chrono::steady_clock::now() - start;
  EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "Hello  Earth  \r\n");
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  EXPECT_EQ(ReadFileBytes(folder.File("DBug.txt")),
            folder.File("") + "\r\n\r\n::LF=::SP|::CR=::SP|World=Earth\r\n");
  // The pass waits for the start timer: a run never ends before it.
  EXPECT_GE(elapsed, std::chrono::milliseconds(250));
}

TEST(Program, FixedRuns) {
  for (const FixedRunCase& c : FixedRunCases()) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), c.raw);
    EXPECT_EQ(folder.Run(c.commStr), 0);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.out);
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), c.status);
  }
}

// Linux only: the holder is a Linux process, found through /proc. Wine sees no Linux process's
// open files, so the Windows program's tests hold files with a Windows program instead.
TEST(Program, OutputHeldByAnotherProcessIsLeftAlone) {
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  WriteFileBytes(folder.File("ModData.txt"), "held by someone else");
  ChildProcess holder = HoldOpen(folder.File("ModData.txt"));
  ASSERT_TRUE(WaitUntilOpened(holder.Pid(), folder.File("ModData.txt"), std::chrono::seconds(5)));
  EXPECT_EQ(folder.Run("a=b"), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), kModFileInUseStatus);
  EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "held by someone else");
  // Without a display each box is told on standard error with the answer taken.
  const std::string err = folder.Stderr();
  EXPECT_NE(err.find("[Abort, Retry]"), std::string::npos) << err;
  EXPECT_NE(err.find("answered Retry"), std::string::npos) << err;
  EXPECT_NE(err.find("still in use"), std::string::npos) << err;
}

TEST(Program, DebugTraceHeldByAnotherProcessIsSkipped) {
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  WriteFileBytes(folder.File("DBug.txt"), "old trace");
  ChildProcess holder = HoldOpen(folder.File("DBug.txt"));
  ASSERT_TRUE(WaitUntilOpened(holder.Pid(), folder.File("DBug.txt"), std::chrono::seconds(5)));
  EXPECT_EQ(folder.Run("a=b"), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("DBug.txt")), "old trace");
  EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "xby\r\n");
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
}

TEST(Program, WithoutAnArgumentTheDefaultIsTraced) {
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "plain\r\n");
  EXPECT_EQ(folder.Run(std::nullopt), 0);
  const std::string trace = ReadFileBytes(folder.File("DBug.txt"));
  EXPECT_NE(trace.find("\r\n\r\n::LF=::SP|::CR=::SP|"), std::string::npos) << trace;
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")),
            expected::NotFoundStatus("Some End Text"));
}

TEST(Program, DefaultCommandStringAnswersBothSearchBoxesWithOK) {
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "Text (one)\r\n{two} $3 \"END\"\r\n");
  EXPECT_EQ(folder.Run(std::nullopt), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "Text  one    two   3  eND   \r\n");
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")),
            expected::NotFoundStatus("Some End Text"));
  const std::string err = folder.Stderr();
  const auto startBox = err.find("[OK, Abort]");
  const auto endBox = err.find("[OK]");
  ASSERT_NE(startBox, std::string::npos) << err;
  ASSERT_NE(endBox, std::string::npos) << err;
  EXPECT_LT(startBox, endBox);
  EXPECT_NE(err.find("\"Some Text\" could not be found"), std::string::npos) << err;
}

TEST(Program, IgnoringCaseInTheUsersCodePage) {
  // The same letters in each code page's bytes, under the matching locale: the same result.
  struct Case { std::string locale, raw, commStr, out; };
  const Case cases[] = {
      {"C", "\xE4\xC4 x\r\n", "::RCS=F|\xE4=o", "oo x\r\n"},
      {"C.UTF-8", "\xC3\xA4\xC3\x84 x\r\n", "::RCS=F|\xC3\xA4=o", "oo x\r\n"},
      {"C.UTF-8", "\xD0\x9C\xD0\xB8\xD1\x80 \xD0\xBC\xD0\xB8\xD1\x80\r\n",
       "::RCS=F|\xD0\xBC\xD0\xB8\xD1\x80=world", "world world\r\n"},
      {"ru_RU.KOI8-R", "\xED\xC9\xD2 \xCD\xC9\xD2\r\n", "::RCS=F|\xCD\xC9\xD2=world",
       "world world\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.locale);
    ProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), c.raw);
    EXPECT_EQ(folder.Run(c.commStr, std::chrono::seconds(20),
                         {{"LC_ALL", c.locale}, {"LOCPATH", QUILLOMAR_TEST_LOCPATH}}),
              0);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.out);
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  }
}

// A minimal system or a container has no locale but C and C.UTF-8 while LANG names another:
// a name that gives its charset is taken at its word, one that gives none is the C locale.
TEST(Program, AnUninstalledLocaleIsTakenAtItsWord) {
  const TempFolder noLocales;  // LOCPATH: no locale is found but those of the C library
  struct Case { std::string lang, raw, commStr, out; };
  const Case cases[] = {
      {"en_US.UTF-8", "\xC3\xA4\xC3\x84\r\n", "::RCS=F|\xC3\xA4=x", "xx\r\n"},
      {"ru_RU.CP1251", "\xFF\xDF\r\n", "::RCS=F|\xFF=x", "xx\r\n"},  // Cyrillic ya
      {"en_US", "\xC3\xA4\xC3\x84\r\n", "::RCS=F|\xC3\xA4=x", "x\xC3\x84\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.lang);
    ProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), c.raw);
    EXPECT_EQ(folder.Run(c.commStr, std::chrono::seconds(20),
                         {{"LC_ALL", std::nullopt}, {"LC_CTYPE", std::nullopt},
                          {"LANG", c.lang}, {"LOCPATH", noLocales.Path().string()}}),
              0);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.out);
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  }
}
