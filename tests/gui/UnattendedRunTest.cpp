// Runs nobody can answer: with no display, or with a display that is not there, the program
// still runs; it tells each box on standard error with the answer it took (the box's default
// button), never waits, and ends with the same files as a run on a screen where the user
// confirmed every box with Return.
#include <gtest/gtest.h>

#include <memory>

#include "tests/gui/ScreenRun.h"
#include "tests/gui/XvfbServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

struct RunFiles {
  std::string status;
  std::optional<std::string> output;
  std::string trace;  // with the program folder written as "%"
  std::string err;
};

RunFiles Collect(ProgramFolder& folder) {
  RunFiles files;
  files.status = ReadFileBytes(folder.File("ScrubSemaphore.txt"));
  if (Exists(folder.File("ModData.txt"))) files.output = ReadFileBytes(folder.File("ModData.txt"));
  const std::string trace = ReadFileBytes(folder.File("DBug.txt"));
  const std::string programFolder = folder.File("");
  const auto at = trace.find(programFolder);
  files.trace = at == std::string::npos
                    ? trace
                    : trace.substr(0, at) + "%" + trace.substr(at + programFolder.size());
  files.err = folder.Stderr();
  return files;
}

std::size_t Occurrences(const std::string& text, const std::string& part) {
  std::size_t count = 0;
  for (auto at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) ++count;
  return count;
}

TEST(UnattendedRun, EndsLikeARunWhoseBoxesWereAnsweredWithReturn) {
  XvfbServer server;
  XTools x(server.Display());
  const std::string absent = AbsentDisplay();
  const struct {
    std::string name;
    std::optional<std::string> commStr;
    std::string raw;
    bool holdOutput;
    int boxes;
  } cases[] = {
      {"output held: Abort/Retry, then OK", "a=b", "xay", true, 2},
      {"default command string: OK/Abort, then OK", std::nullopt, "plain\r\n", false, 2},
      {"loop guard: OK/Abort", "a=::XY|b=c", "ab", false, 1},
  };
  enum Mode { kScreen, kNoDisplay, kAbsentDisplay };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    RunFiles files[3];
    for (const Mode mode : {kScreen, kNoDisplay, kAbsentDisplay}) {
      SCOPED_TRACE(mode == kScreen ? "on screen" : mode == kNoDisplay ? "no DISPLAY" : absent);
      ProgramFolder folder;
      WriteFileBytes(folder.File("RawData.txt"), c.raw);
      std::unique_ptr<ChildProcess> holder;
      if (c.holdOutput) {
        WriteFileBytes(folder.File("ModData.txt"), "held");
        holder.reset(new ChildProcess(HoldOpen(folder.File("ModData.txt"))));
        ASSERT_TRUE(WaitUntilOpened(holder->Pid(), folder.File("ModData.txt"), 5s));
      }
      if (mode == kScreen) {
        ScreenRun run(x, folder, c.commStr);
        EXPECT_EQ(AnswerEveryBoxWithReturn(x, run), c.boxes);
        EXPECT_EQ(run.Finish(), 0);
      } else if (mode == kNoDisplay) {
        EXPECT_EQ(folder.Run(c.commStr, 20s), 0);  // DISPLAY is unset
      } else {
        EXPECT_EQ(folder.Run(c.commStr, 20s, {{"DISPLAY", absent}}), 0);
      }
      files[mode] = Collect(folder);
    }
    for (const Mode mode : {kNoDisplay, kAbsentDisplay}) {
      EXPECT_EQ(files[mode].status, files[kScreen].status);
      EXPECT_EQ(files[mode].output, files[kScreen].output);
      EXPECT_EQ(files[mode].trace, files[kScreen].trace);
    }
    // On a screen nothing is said; without one every box is told with its answer, and a
    // display that cannot be opened adds no word from the toolkit.
    EXPECT_EQ(files[kScreen].err, "");
    EXPECT_EQ(Occurrences(files[kNoDisplay].err, "Error box ["), static_cast<std::size_t>(c.boxes))
        << files[kNoDisplay].err;
    EXPECT_EQ(Occurrences(files[kNoDisplay].err, ", answered "), static_cast<std::size_t>(c.boxes));
    EXPECT_EQ(files[kAbsentDisplay].err, files[kNoDisplay].err);
  }
}

}  // namespace
