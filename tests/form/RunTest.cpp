// Whole runs inside the test process, answered by the scripted desktop.
#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "scrub/ScrubDefs.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/FormFixture.h"

using namespace scrub;

using platform::TModalResult;
using platform::TMsgDlgButtons;

namespace {

using expected::kModFileInUseBox;
using expected::kModFileInUseStatus;
using expected::kModFileStillInUseBox;

// Counts whole lines that equal what, so "beep" does not count a longer line that merely contains
// it, and an error box is found only by its full text.
long Count(const std::vector<std::string>& log, const std::string& what) {
  return std::count(log.begin(), log.end(), what);
}

}  // namespace

TEST(Run, TypicalRunWritesOutputStatusAndCloses) {
  InProcessRun run("::LF=::SP|::CR=::SP|World=Earth", "Hello\r\nWorld\r\n");
  run.Start();
  run.RunLoop();
  // Each CR and each LF becomes one space, so both line ends turn into two spaces. The \r\n at the
  // end is therefore not the input's own but one the run adds.
  EXPECT_EQ(ReadFileBytes(run.File("ModData.txt")), "Hello  Earth  \r\n");
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  EXPECT_EQ(Count(run.Desktop().Log, "quit"), 1);
  EXPECT_EQ(Count(run.Desktop().Log, "beep"), 0);
  EXPECT_TRUE(run.Desktop().Boxes.empty());
}

// The holder is a local, so the output stays open in another process until the test ends. The
// status file is still written, since it is the output alone that is held.
TEST(Run, OutputHeldAtStartAndAbortedWritesNothingButTheStatus) {
  InProcessRun run("a=b", "xay");
  WriteFileBytes(run.File("ModData.txt"), "held");
  ChildProcess holder = HoldOpen(run.File("ModData.txt"));
  // The child opens the file in its own time. Without this wait the run could test the output
  // before it is held and find it free.
  ASSERT_TRUE(WaitUntilOpened(holder.Pid(), run.File("ModData.txt"), std::chrono::seconds(5)));
  run.Desktop().Answers = {TModalResult::mrAbort};
  run.Start();
  run.RunLoop();

  // An ASSERT, because Boxes[0] is read next and would be out of range if no box had come.
  ASSERT_EQ(run.Desktop().Boxes.size(), 1u);
  const auto& box = run.Desktop().Boxes[0].Box;
  EXPECT_EQ(box.Text, kModFileInUseBox);
  EXPECT_EQ(box.Buttons, TMsgDlgButtons::AbortRetry);
  EXPECT_EQ(box.X, run.Form().Left());
  EXPECT_EQ(box.Y, run.Form().Top());
  EXPECT_EQ(ReadFileBytes(run.File("ModData.txt")), "held");
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")), kModFileInUseStatus);
  // Pins the length apart from the shared constant, so that a change to that text is noticed here
  // even though the comparison above would follow it.
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")).size(), 108u);
  EXPECT_EQ(Count(run.Desktop().Log, "beep"), 2);  // before the box, and at the end
  EXPECT_EQ(Count(run.Desktop().Log, "quit"), 1);
}

// One answer is given, for the first box. The file is still held after Retry, so a second box
// comes that offers OK alone, and the run ends in the Error state with the old bytes in place.
TEST(Run, RetryGoesOnAndTheSecondTestKeepsTheHeldOutput) {
  InProcessRun run("a=b", "xay");
  WriteFileBytes(run.File("ModData.txt"), "held");
  ChildProcess holder = HoldOpen(run.File("ModData.txt"));
  ASSERT_TRUE(WaitUntilOpened(holder.Pid(), run.File("ModData.txt"), std::chrono::seconds(5)));
  run.Desktop().Answers = {TModalResult::mrRetry};
  run.Start();
  run.RunLoop();

  ASSERT_EQ(run.Desktop().Boxes.size(), 2u);
  EXPECT_EQ(run.Desktop().Boxes[1].Box.Text, kModFileStillInUseBox);
  EXPECT_EQ(run.Desktop().Boxes[1].Box.Buttons, TMsgDlgButtons::OK);
  EXPECT_EQ(run.Form().Status().State, ScrubDefs::ProgState::Error);
  EXPECT_EQ(ReadFileBytes(run.File("ModData.txt")), "held");
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")), kModFileInUseStatus);
}

TEST(Run, OutputFreedAfterRetryIsWritten) {
  InProcessRun run("a=b", "xay");
  WriteFileBytes(run.File("ModData.txt"), "held");
  // Held through a pointer so that the test can end the child midway. sleep writes nothing, and
  // append mode keeps the opening from truncating the file.
  auto holder = std::make_unique<ChildProcess>(ChildProcess::Options{
      .Argv = {"sleep", "60"}, .StdoutFile = run.File("ModData.txt"), .StdoutAppend = true});
  ASSERT_TRUE(WaitUntilOpened(holder->Pid(), run.File("ModData.txt"), std::chrono::seconds(5)));
  run.Start();
  // The user closes the other program, then answers Retry.
  run.Desktop().Answers = {TModalResult::mrRetry};
  // Must come before RunLoop: with the child still there, this would be the case of the test
  // before, where the output is found in use again.
  holder.reset();
  run.RunLoop();
  // The input has no line end, yet the output gets one.
  EXPECT_EQ(ReadFileBytes(run.File("ModData.txt")), "xby\r\n");
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
}

TEST(Run, WithDialogsOffNothingIsAskedButTheEndStillBeeps) {
  InProcessRun run("::SOE=F|a=b", "xay");
  WriteFileBytes(run.File("ModData.txt"), "held");
  ChildProcess holder = HoldOpen(run.File("ModData.txt"));
  ASSERT_TRUE(WaitUntilOpened(holder.Pid(), run.File("ModData.txt"), std::chrono::seconds(5)));
  run.Start();
  run.RunLoop();
  EXPECT_TRUE(run.Desktop().Boxes.empty());
  // One beep rather than the two of the aborted run above: the one that goes with the box is gone.
  EXPECT_EQ(Count(run.Desktop().Log, "beep"), 1);
  EXPECT_EQ(ReadFileBytes(run.File("ModData.txt")), "held");
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")), kModFileInUseStatus);
}

TEST(Run, StartTextAbortedLeavesOutputAlone) {
  InProcessRun run("::STF=Nowhere|a=b", "xay");
  WriteFileBytes(run.File("ModData.txt"), "old");
  run.Desktop().Answers = {TModalResult::mrAbort};
  run.Start();
  run.RunLoop();
  EXPECT_EQ(ReadFileBytes(run.File("ModData.txt")), "old");
  // The status gives the search text in lower case, although the command string spells it Nowhere.
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")),
            expected::NotFoundStatus("nowhere"));
}

TEST(Run, DefaultCommandStringOnAPlainText) {
  InProcessRun run(std::nullopt, "(Here) {are} $5 \"quotes\"\r\nand \\\"escaped\\\" ones. END\r\n");
  run.Start();
  run.RunLoop();
  ASSERT_EQ(run.Desktop().Boxes.size(), 2u);
  EXPECT_EQ(run.Desktop().Boxes[0].Box.Buttons, TMsgDlgButtons::OKAbort);
  EXPECT_EQ(run.Desktop().Boxes[1].Box.Buttons, TMsgDlgButtons::OK);
  // Brackets, the dollar sign, quotes, CR and LF each become a space, so "(Here) {are}" has three
  // spaces between its words: one for each bracket and its own. A backslash with its quote leaves
  // one space, not two, and the E of END comes out as e.
  EXPECT_EQ(ReadFileBytes(run.File("ModData.txt")),
            " Here   are   5  quotes   and  escaped  ones. eND  \r\n");
  // The output is written in full even though the end text was not found; the status is where that
  // shows.
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")),
            expected::NotFoundStatus("Some End Text"));
}

TEST(Run, AnErrorOfTheSystemIsShownReportedAndEndsTheRun) {
  struct Case { std::string commStr; bool withInput; std::string message; };
  const Case cases[] = {
      {"a=b", false, "Cannot open file \"" + std::string("%RawData.txt") +
                         "\". No such file or directory"},
      {"::CNT=abc|a=b", true, "'abc' is not a valid integer value"},
  };
  for (const auto& c : cases) {
    InProcessRun run(c.commStr, c.withInput ? std::optional<std::string>("xay")
                                            : std::optional<std::string>());
    // The run's folder is known only once the run exists, so the table marks its place with %. The
    // second message has no % and stays as it is.
    std::string message = c.message;
    if (const auto at = message.find('%'); at != std::string::npos)
      message.replace(at, 1, run.File(""));
    run.Start();
    run.RunLoop();
    // The log line holds the box's title and text together, so one exact match checks both, and
    // that the box came once.
    EXPECT_EQ(Count(run.Desktop().Log, "error box Quillomar: " + message), 1) << message;
    EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")), "ERROR\r\n" + message + "\r\n");
    EXPECT_FALSE(Exists(run.File("ModData.txt")));
    EXPECT_EQ(Count(run.Desktop().Log, "beep"), 1);
    EXPECT_EQ(Count(run.Desktop().Log, "quit"), 1);
  }
}

TEST(Run, WithDialogsOffAnErrorOfTheSystemIsOnlyReported) {
  InProcessRun run("::SOE=F|::STP=x", "abc");
  run.Start();
  run.RunLoop();
  // Searches within each line, since the text after "error box" would vary with the message.
  for (const auto& line : run.Desktop().Log) EXPECT_EQ(line.find("error box"), std::string::npos);
  EXPECT_EQ(ReadFileBytes(run.File("ScrubSemaphore.txt")),
            "ERROR\r\n'x' is not a valid integer value\r\n");
}

namespace {

// The form's opacity when each box came up ("box", "error box") and when the program closed: the
// last "alpha" the desktop was given before each of them.
std::vector<int> AlphaAtEachBoxAndTheClose(const std::vector<std::string>& log) {
  // Starts at -1, which no case expects, so a box that comes before the desktop was given any
  // opacity fails the comparison.
  std::vector<int> seen;
  int alpha = -1;
  for (const std::string& line : log) {
    if (line.rfind("alpha ", 0) == 0) alpha = std::stoi(line.substr(6));
    // rfind from position 0 tests the start of the line alone. An "error box" line does not start
    // with "box ", so it needs its own test and is not counted twice.
    if (line.rfind("box ", 0) == 0 || line.rfind("error box ", 0) == 0 || line == "quit")
      seen.push_back(alpha);
  }
  return seen;
}

}  // namespace

TEST(Run, TheWindowIsAsTheCommandStringWishedWhenEachBoxComes) {
  struct Case {
    std::string commStr;
    std::vector<TModalResult> answers;
    std::vector<int> alphas;  // at each box, then at the close
  };
  // Each list has one entry more than the run has boxes, so it checks their number too. In {255,
  // 0, 0} the unknown ::XY brings a box while VIS=T holds, then VIS=F hides the window for the box
  // about the end text and for the close.
  const Case cases[] = {
      {"a=b", {}, {0}},
      {"::VIS=T|a=b", {}, {255}},
      {"::VIS=T|::ENT=Nowhere|a=b", {}, {255, 255}},
      {"::VIS=T|::VIS=F|::ENT=Nowhere|a=b", {}, {0, 0}},
      // A box met while the string is read shows the window as wished so far.
      {"::VIS=T|::XY=b|::VIS=F|::ENT=Nowhere|a=b", {}, {255, 0, 0}},
      // A string stopped while it is read still shows the window it asked for before it closes.
      {"::VIS=T|::XY=b|::VIS=F", {TModalResult::mrAbort}, {255, 255}},
      {"::VIS=T|::SOE=F|::XY=b|a=b", {}, {255}},
      // A string that could not be read wishes nothing: the window stays hidden for the error.
      {"::VIS=T|::CNT=abc|a=b", {}, {0, 0}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commStr);
    InProcessRun run(c.commStr, "xay");
    run.Desktop().Answers = {c.answers.begin(), c.answers.end()};
    run.Start();
    run.RunLoop();
    EXPECT_EQ(AlphaAtEachBoxAndTheClose(run.Desktop().Log), c.alphas);
  }
}
