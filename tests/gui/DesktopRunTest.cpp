// The program on a real X server as a user at that screen meets it: nothing on screen in a
// normal run, the window when the command string asks for it, and each kind of error box with
// the keys a user may press, their answers checked in the files the run leaves.
#include <gtest/gtest.h>

#include <functional>
#include <thread>

#include "tests/gui/ScreenRun.h"
#include "tests/gui/XvfbServer.h"
#include "tests/support/BoxKeys.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;
using Keys = KeyPress;

// The form is 394 by 236, centred on the screen of the test's server.
const Rect kForm{(XvfbServer::ScreenWidth - 394) / 2, (XvfbServer::ScreenHeight - 236) / 2, 394,
                 236};
// "Processing Data", within the form.
const Rect kLabel{8, 9, 366, 31};

const std::string kInUseStatus =
    "ERROR\r\nThe ModData.txt File is in use. \r\nClick the Start button on \r\n"
    "the CloseFile Script and \r\ntry again.\r\n";
const std::string kNowhereStatus = "ERROR\r\nThe search string Nowhere could not be found\r\n";
const std::string kLoopGuardStatus =
    "ERROR\r\nCould not find ::XY. \r\nCheck the spelling and format of the entries in\r\n"
    "your parameters string.\r\n";

bool IsErrorRed(Rgb p) { return p.R > 180 && p.G < 90 && p.B < 90; }
bool IsHighlightBlue(Rgb p) { return p.B > p.R + 40; }
bool IsInk(Rgb p) { return p.R + p.G + p.B < 3 * 110; }

// Where, in its row of buttons, the button that Return chooses sits: the buttons come in the
// order OK, Abort or Abort, Retry, and Return chooses OK, or Retry in a box without OK.
enum class DefaultAt { Alone, Left, Right };

// One box a run is expected to show, and the key presses that answer it: each xdotool call but
// the last must leave the box up and unanswered.
struct Answer {
  DefaultAt defaultButton;
  int lines;  // of the message
  std::vector<Keys> presses;
};

struct Scenario {
  std::string name;
  std::vector<Answer> boxes;          // in the order the run shows them
  std::string status;                 // ScrubSemaphore.txt
  std::optional<std::string> output;  // ModData.txt; nullopt when none is there
};

std::string Describe(const Keys& keys) {
  std::string text;
  for (const auto& key : keys) text += (text.empty() ? "" : " ") + key;
  return text;
}

class DesktopRun : public testing::Test {
 protected:
  // What every error box shares: found by its title "Error", modal and owned by the form, its
  // top-left corner at the form's Left/Top, the form centred on the screen and off it unless the
  // run asked for it, the error icon in the box's top-left corner, the message's lines one under
  // the other, the button Return chooses highlighted in its place.
  void ExpectErrorBox(WindowId box, DefaultAt defaultButton, int lines, bool formShown = false) {
    EXPECT_NE(x_.Property(box, "_NET_WM_STATE").find("_NET_WM_STATE_MODAL"), std::string::npos);
    const WindowId form = x_.TransientFor(box);
    ASSERT_NE(form, 0u) << "the box has no owner";
    const WindowInfo formInfo = x_.Info(form);
    EXPECT_EQ(formInfo.Geometry, kForm) << ToString(formInfo.Geometry);
    EXPECT_EQ(formInfo.Mapped, formShown);
    const WindowInfo boxInfo = x_.Info(box);
    EXPECT_TRUE(boxInfo.Mapped);
    const Rect area = boxInfo.Geometry;
    EXPECT_EQ(area.Left, kForm.Left) << ToString(area);
    EXPECT_EQ(area.Top, kForm.Top) << ToString(area);

    const Screenshot shot = x_.Capture("box-" + std::to_string(box));
    EXPECT_GT(shot.Count({area.Left, area.Top, 64, 64}, IsErrorRed), 100) << shot.Path();
    const Rect buttonRow{area.Left, area.Top + area.Height / 2, area.Width, area.Height / 2};
    const Rect highlight = shot.Bounds(buttonRow, IsHighlightBlue);
    ASSERT_GT(highlight.Width, 0) << "no highlighted button in " << shot.Path();
    const int offset = (highlight.Left + highlight.Width / 2) - (area.Left + area.Width / 2);
    switch (defaultButton) {
      case DefaultAt::Alone: EXPECT_NEAR(offset, 0, 4) << shot.Path(); break;
      case DefaultAt::Left: EXPECT_LT(offset, -20) << shot.Path(); break;
      case DefaultAt::Right: EXPECT_GT(offset, 20) << shot.Path(); break;
    }

    // Right of the icon and above the buttons, each line of the message is a band of rows with
    // ink; one line break between lines leaves a gap of a few rows, an empty line a wider one.
    std::vector<Rect> bands;
    for (int y = area.Top; y < highlight.Top; ++y) {
      const bool ink = shot.Count({area.Left + 48, y, area.Width - 48, 1}, IsInk) > 0;
      if (ink && (bands.empty() || bands.back().Bottom() != y)) bands.push_back({0, y, 0, 0});
      if (ink) bands.back().Height = y + 1 - bands.back().Top;
    }
    EXPECT_EQ(bands.size(), static_cast<std::size_t>(lines)) << shot.Path();
    for (std::size_t i = 1; i < bands.size(); ++i)
      EXPECT_LT(bands[i].Top - bands[i - 1].Bottom(), 8) << "a blank line in " << shot.Path();
    // No line break after the last line: under it there is no room for another one.
    if (bands.size() >= 2) {
      const int pitch = bands[1].Top - bands[0].Top;
      EXPECT_LT(highlight.Top - bands.back().Bottom(), pitch * 3 / 2)
          << "an empty last line in " << shot.Path();
    }
  }

  // Types the presses into the box, checking that all but the last leave it asking and that
  // the last answers it (false when it does not).
  bool Press(ScreenRun& run, WindowId box, const std::vector<Keys>& presses) {
    for (std::size_t i = 0; i + 1 < presses.size(); ++i) {
      x_.Keys(presses[i]);
      EXPECT_TRUE(run.StillAsking(box)) << "answered by " << Describe(presses[i]);
    }
    x_.Keys(presses.back());
    const bool closed = run.Closed(box);
    EXPECT_TRUE(closed) << "no answer by " << Describe(presses.back());
    return closed;
  }

  // Runs the program once in the folder, answers the boxes the scenario expects and checks the
  // files the run leaves. beforeAnswering runs while the first box is up.
  void Play(ProgramFolder& folder, const std::optional<std::string>& commandString,
            const Scenario& s, const std::function<void()>& beforeAnswering = {}) {
    SCOPED_TRACE(s.name);
    ScreenRun run(x_, folder, commandString);
    for (std::size_t i = 0; i < s.boxes.size(); ++i) {
      SCOPED_TRACE("box " + std::to_string(i + 1));
      const WindowId box = run.NextBox();
      ASSERT_NE(box, 0u) << "the run ended without this box";
      ExpectErrorBox(box, s.boxes[i].defaultButton, s.boxes[i].lines);
      if (i == 0 && beforeAnswering) beforeAnswering();
      if (!Press(run, box, s.boxes[i].presses)) return;  // the run cannot go on
    }
    EXPECT_EQ(run.NextBox(), 0u) << "a box more than expected";
    EXPECT_EQ(run.Finish(), 0);
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), s.status);
    if (s.output) {
      EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), *s.output);
    } else {
      EXPECT_FALSE(Exists(folder.File("ModData.txt")));
    }
  }

  // The screenshots of a failed test are kept beside the test program, to see what was shown.
  void TearDown() override {
    if (!HasFailure()) return;
    const auto* test = testing::UnitTest::GetInstance()->current_test_info();
    const std::string folder =
        std::string("gui-failures/") + test->test_suite_name() + "." + test->name();
    x_.KeepFiles(folder);
    server_.KeepLog(folder);
  }

  XvfbServer server_;
  XTools x_{server_.Display()};
};

TEST_F(DesktopRun, ANormalRunShowsNothing) {
  struct Case {
    std::string name, commStr;
    bool asks;
    bool windowAskedFor;  // then shown for the moment until ::VIS=F
  };
  const Case cases[] = {
      {"a run that goes well", "a=b", false, false},
      // Held on screen by a box, so that a form on screen would be seen beside it.
      {"a run held by a box", "::ENT=Nowhere|a=b", true, false},
      {"the window asked for, then hidden again", "::VIS=T|::VIS=F|::ENT=Nowhere|a=b", true,
       true},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), "xay");
    const std::string shot = "normal-" + std::to_string(++n);
    const Screenshot before = x_.Capture(shot + "-before");
    MapWatcher watcher(x_);
    ScreenRun run(x_, folder, c.commStr);
    WindowId box = 0, form = 0;
    if (c.asks) {
      box = run.NextBox();
      ASSERT_NE(box, 0u);
      ExpectErrorBox(box, DefaultAt::Alone, 3);
      form = x_.TransientFor(box);
      // While the program is alive, the screen is what it was but for the box.
      const Rect boxArea = x_.Info(box).Geometry;
      const Screenshot during = x_.Capture(shot + "-during");
      EXPECT_EQ(DifferingPixels(before.WithoutArea(boxArea, x_.FilePath(shot + "-before-cut.ppm")),
                                during.WithoutArea(boxArea, x_.FilePath(shot + "-during-cut.ppm"))),
                0)
          << during.Path();
      x_.Keys({"Return"});
    }
    EXPECT_EQ(run.NextBox(), 0u);
    EXPECT_EQ(run.Finish(), 0);
    watcher.Stop();
    // Nothing else was mapped, not even for an instant.
    for (const WindowId mapped : watcher.MappedWindows())
      EXPECT_TRUE(mapped == box || (c.windowAskedFor && mapped == form)) << mapped;
    EXPECT_EQ(DifferingPixels(before, x_.Capture(shot + "-after")), 0);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "xby\r\n");
  }
}

TEST_F(DesktopRun, TheWindowAskedForIsCentredTitledAndOnTop) {
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay");
  const Screenshot before = x_.Capture("window-before");
  ScreenRun run(x_, folder, "::VIS=T|::ENT=Nowhere|a=b");
  const WindowId box = run.NextBox();
  ASSERT_NE(box, 0u);
  ExpectErrorBox(box, DefaultAt::Alone, 3, true);
  const WindowId form = x_.TransientFor(box);
  EXPECT_EQ(x_.FindVisible("^Quillomar$"), std::vector<WindowId>{form});
  EXPECT_EQ(x_.Property(form, "WM_NAME"), "\"Quillomar\"");
  EXPECT_NE(x_.Property(form, "_NET_WM_STATE").find("_NET_WM_STATE_ABOVE"), std::string::npos);

  // The box, moved aside as a user may, uncovers the whole window.
  x_.MoveWindow(box, 0, 0);
  ASSERT_LE(x_.Info(box).Geometry.Right(), kForm.Left);
  const Rect label{kForm.Left + kLabel.Left, kForm.Top + kLabel.Top, kLabel.Width, kLabel.Height};
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  Screenshot shot = x_.Capture("window");
  while (shot.Count(label, IsInk) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(50ms);
    shot = x_.Capture("window");
  }
  // "Processing Data" in bold, centred in the label; the rest of the window plain.
  const Rect text = shot.Bounds(label, IsInk);
  ASSERT_GT(text.Width, 0) << "no caption in " << shot.Path();
  EXPECT_NEAR(text.Left + text.Width / 2.0, label.Left + label.Width / 2.0, 2.0)
      << ToString(text);
  // Upright strokes of this 16-pixel text are about 2 pixels wide in the regular weight, 4 in
  // bold.
  EXPECT_GT(shot.MeanRunLength(label, IsInk), 3.0) << "strokes too thin for bold in "
                                                    << shot.Path();
  const Rgb background = shot.At(kForm.Right() - 5, kForm.Bottom() - 5);
  EXPECT_GT(background.R + background.G + background.B, 3 * 150);
  const Rect belowLabel{kForm.Left, label.Bottom(), kForm.Width, kForm.Bottom() - label.Bottom()};
  const auto notBackground = [background](Rgb p) {
    return p.R != background.R || p.G != background.G || p.B != background.B;
  };
  EXPECT_EQ(shot.Count(belowLabel, notBackground), 0) << shot.Path();

  x_.Keys({"Return"});
  EXPECT_EQ(run.NextBox(), 0u);
  EXPECT_EQ(run.Finish(), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), kNowhereStatus);
  EXPECT_EQ(DifferingPixels(before, x_.Capture("window-after")), 0);
}

// Every row of the key table on the box it names. The boxes: an end text that is not there (every
// answer goes on to the end of the text); a start text that is not there (OK goes on from the
// start of the text, Abort writes nothing); the output held by another program when the run
// starts, which lets go while the box is up, as the box asks the user to see to, so that Retry
// goes on to write the output; no input, which ends the run in the application's error box.
TEST_F(DesktopRun, BoxKeyTable) {
  for (const BoxKeyCase& c : BoxKeyCases()) {
    ProgramFolder folder;
    if (c.box != TestBox::ApplicationBox) WriteFileBytes(folder.File("RawData.txt"), "xay");
    const bool aborts = c.answer == BoxAnswer::Abort;
    switch (c.box) {
      case TestBox::OkBox:
        Play(folder, "::ENT=Nowhere|a=b",
             {c.name, {{DefaultAt::Alone, 3, c.presses}}, kNowhereStatus, "xby\r\n"});
        break;
      case TestBox::OkAbortBox:
        Play(folder, "::STT=Nowhere|a=b",
             {c.name, {{DefaultAt::Left, 3, c.presses}}, kNowhereStatus,
              aborts ? std::nullopt : std::optional<std::string>("xby\r\n")});
        break;
      case TestBox::AbortRetryBox: {
        WriteFileBytes(folder.File("ModData.txt"), "held");
        ChildProcess holder = HoldOpen(folder.File("ModData.txt"));
        ASSERT_TRUE(WaitUntilOpened(holder.Pid(), folder.File("ModData.txt"), 5s));
        Play(folder, "a=b",
             {c.name, {{DefaultAt::Right, 6, c.presses}}, aborts ? kInUseStatus : "SUCCESS\r\n",
              aborts ? "held" : "xby\r\n"},
             [&holder] { holder.Kill(); });
        break;
      }
      case TestBox::ApplicationBox: {
        SCOPED_TRACE(c.name);
        ScreenRun run(x_, folder, "a=b");
        const WindowId box = run.NextBox("Quillomar");
        ASSERT_NE(box, 0u) << "the run ended without the application's error box";
        if (!Press(run, box, c.presses)) break;
        EXPECT_EQ(run.NextBox(), 0u) << "a box more than expected";
        EXPECT_EQ(run.Finish(), 0);
        EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")),
                  "ERROR\r\nCannot open file \"" + folder.File("RawData.txt") +
                      "\". No such file or directory\r\n");
        break;
      }
    }
  }
}

TEST_F(DesktopRun, RetryWhileTheOutputIsStillHeldEndsInTheStillInUseBox) {
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay");
  WriteFileBytes(folder.File("ModData.txt"), "held");
  ChildProcess holder = HoldOpen(folder.File("ModData.txt"));
  ASSERT_TRUE(WaitUntilOpened(holder.Pid(), folder.File("ModData.txt"), 5s));
  Play(folder, "a=b",
       {"Retry, then OK",
        {{DefaultAt::Right, 6, {{"Return"}}}, {DefaultAt::Alone, 4, {{"Return"}}}},
        kInUseStatus,
        "held"});
}

// An unknown code stops the loop guard: OK applies the later pairs, Abort ends the run unwritten.
TEST_F(DesktopRun, LoopGuardBox) {
  const Scenario cases[] = {
      {"OK", {{DefaultAt::Left, 3, {{"Return"}}}}, kLoopGuardStatus, "::XYc\r\n"},
      {"Abort", {{DefaultAt::Left, 3, {{"alt+a"}}}}, kLoopGuardStatus, std::nullopt},
  };
  for (const auto& s : cases) {
    ProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), "ab");
    Play(folder, "a=::XY|b=c", s);
  }
}

// Without an argument the default command string looks for "Some Text" and "Some End Text".
TEST_F(DesktopRun, DefaultCommandStringAsksForTheStartTextThenTheEndText) {
  const Scenario cases[] = {
      {"OK, then the end-text box, which has no Abort",
       {{DefaultAt::Left, 3, {{"Return"}}}, {DefaultAt::Alone, 3, {{"alt+a"}, {"Return"}}}},
       "ERROR\r\nThe search string Some End Text could not be found\r\n",
       "plain  \r\n"},
      {"Abort at the start-text box",
       {{DefaultAt::Left, 3, {{"alt+a"}}}},
       "ERROR\r\nThe search string Some Text could not be found\r\n",
       std::nullopt},
  };
  for (const auto& s : cases) {
    ProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), "plain\r\n");
    Play(folder, std::nullopt, s);
  }
}

}  // namespace
