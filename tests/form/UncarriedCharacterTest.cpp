// A command string that the system's code page could not carry whole (the Windows platform hands
// the form the first such character, with "?" in its place in the text): the run stops before
// any text is read, reports the character and the code page, and leaves the output alone.
#include <gtest/gtest.h>

#include "tests/support/ExpectedTexts.h"
#include "tests/support/FormFixture.h"

using platform::TMsgDlgButtons;
using platform::UncarriedCharacter;

namespace {

long Count(const std::vector<std::string>& log, const std::string& what) {
  return std::count(log.begin(), log.end(), what);
}

}  // namespace

TEST(UncarriedCharacter, StopsBeforeAnyTextAndReportsTheCharacter) {
  struct Case {
    std::string name, commStr;
    UncarriedCharacter uncarried;
    std::string character, codePage;  // as the report names them
    bool dialogs;
  };
  const Case cases[] = {
      {"full-width signs, dialogs on", "a?A?x?X?=omega", {0xFF1D, 1252}, "U+FF1D", "1252", true},
      {"Greek capital omega, dialogs off", "?=omega|::SOE=F", {0x3A9, 1252}, "U+03A9", "1252",
       false},
      {"beyond the 16-bit range", "?=clef|::SOE=F", {0x1D11E, 1251}, "U+1D11E", "1251", false},
      {"a lone surrogate in UTF-8", "a?=b", {0xD800, 65001}, "U+D800", "65001", true},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // No RawData.txt: reading it would end the run with "Cannot open file".
    InProcessRun run(c.commStr, std::nullopt, c.uncarried);
    const std::string earlier = "output of an earlier run\r\n";
    WriteFileBytes(run.File("ModData.txt"), earlier);
    run.Start();
    run.RunLoop();

    EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")),
              expected::UncarriedStatus(c.character, c.codePage));
    EXPECT_EQ(ReadFileBytes(run.File("ModData.txt")), earlier);
    // The trace shows the command string as the program received it.
    EXPECT_EQ(ReadFileBytes(run.File("DBug.txt")), run.File("") + "\r\n\r\n" + c.commStr + "\r\n");
    const auto& desktop = run.Desktop();
    if (c.dialogs) {
      ASSERT_EQ(desktop.Boxes.size(), 1u);
      const auto& box = desktop.Boxes[0].Box;
      EXPECT_EQ(box.Text, expected::UncarriedBox(c.character, c.codePage));
      EXPECT_EQ(box.Buttons, TMsgDlgButtons::OK);
      EXPECT_EQ(box.X, run.Form().Left());
      EXPECT_EQ(box.Y, run.Form().Top());
    } else {
      EXPECT_TRUE(desktop.Boxes.empty());
    }
    // Before the box when there is one, and at the end.
    EXPECT_EQ(Count(desktop.Log, "beep"), c.dialogs ? 2 : 1);
    EXPECT_EQ(Count(desktop.Log, "quit"), 1);
  }
}

TEST(UncarriedCharacter, ACarriedCommandStringRunsAsAlways) {
  // The same text without a character left out: "?" is an ordinary character then.
  InProcessRun run("a?=b|::SOE=F", "xa?y\r\n");
  run.Start();
  run.RunLoop();
  EXPECT_EQ(ReadFileBytes(run.File("ModData.txt")), "xby\r\n");
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")), expected::kSuccess);
}
