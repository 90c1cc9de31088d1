/*
 * Drives the form through a run in two stages: Start() fills in the fields, builds the paths and
 * writes DBug.txt, while the output and status files appear only once RunLoop() has delivered the
 * timer tick. The checks made between the two calls therefore depend on that order.
 */
#include <gtest/gtest.h>

#include "scrub/ScrubDefs.h"
#include "tests/support/FormFixture.h"

using namespace app;

using namespace scrub;

TEST(Startup, SetsFieldsPathsAndWritesTheDebugTrace) {
  InProcessRun run("Hello=Bye|World=Earth");
  run.Start();
  const TQuillomarForm& f = run.Form();
  // An empty name yields the folder itself, ending in "/", so a file name can be appended
  // directly.
  const std::string folder = run.File("");
  EXPECT_EQ(f.Files().ProgFilePath, folder);
  EXPECT_EQ(f.Files().ProgFilePath.back(), '/');
  EXPECT_EQ(f.Files().CommStr.Text(), "Hello=Bye|World=Earth");
  EXPECT_EQ(f.Status().State, ScrubDefs::ProgState::Normal);
  EXPECT_EQ(f.Status().ErrorType, Error_Type::etNone);
  EXPECT_EQ(f.Files().SemaFile, folder + "ScrubSemaphore.txt");
  EXPECT_EQ(f.Files().OutFile, folder + "ModData.txt");
  EXPECT_EQ(ReadFileBytes(run.File("DBug.txt")), folder + "\r\n\r\nHello=Bye|World=Earth\r\n");
  EXPECT_EQ(run.Form().AlphaBlendValue(), 0);
  EXPECT_EQ(run.Desktop().Alpha, 0);
  EXPECT_FALSE(Exists(run.File("ScrubSemaphore.txt")));  // the status waits for the run's end
}

TEST(Startup, WithoutAnArgumentTheDefaultCommandStringIsUsed) {
  // A missing argument and an empty one must both fall back to the default.
  for (std::optional<std::string> arg : {std::optional<std::string>(), std::optional<std::string>("")}) {
    InProcessRun run(arg);
    run.Start();
    EXPECT_EQ(run.Form().Files().CommStr.Text(), DefaultCommStr);
    EXPECT_EQ(DefaultCommStr.size(), 146u);
    EXPECT_EQ(ReadFileBytes(run.File("DBug.txt")),
              run.File("") + "\r\n\r\n" + std::string(DefaultCommStr) + "\r\n");
  }
}

TEST(Startup, TheScrubPassStartsOnlyInTheLoopAndOnce) {
  InProcessRun run("a=b", "xay");
  run.Start();
  EXPECT_FALSE(Exists(run.File("ModData.txt")));
  run.RunLoop();
  const auto& log = run.Desktop().Log;
  // Gives the index of the first match; an absent entry gives log.size(), so it fails as the left
  // side of EXPECT_LT.
  const auto at = [&log](const std::string& what) {
    return std::find(log.begin(), log.end(), what) - log.begin();
  };
  EXPECT_LT(at("timer on 250"), at("loop"));
  EXPECT_LT(at("loop"), at("tick"));
  EXPECT_LT(at("tick"), at("timer off"));
  EXPECT_EQ(run.Desktop().TicksDelivered, 1);
  // The pair a=b turns "xay" into "xby", and the unterminated input line gains a CR LF.
  EXPECT_EQ(ReadFileBytes(run.File("ModData.txt")), "xby\r\n");
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
}
