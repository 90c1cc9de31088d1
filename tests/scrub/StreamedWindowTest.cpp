// The streamed window against the window's rules over the whole text: random texts and options
// (start text, end text, start position, count, with and without case, boxes answered OK or
// Abort), each text cut into pieces of every size from one byte up, so that the start text, the
// end text and the window's edges straddle the piece boundaries everywhere.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "tests/support/WindowThroughScrub.h"
#include "tests/scrub/WholeTextWindow.h"
#include "tests/support/RecordedPrompt.h"

using platform::TModalResult;

namespace {

struct Outcome {
  std::string window;
  RunStatus status;
  std::vector<AskedBox> boxes;
};

template <class Cut>
Outcome CutWith(Cut cut, const std::string& text, const RunOptions& options,
            const std::vector<TModalResult>& answers) {
  Outcome outcome;
  RecordedPrompt prompt(answers);
  outcome.window = cut(text, options, outcome.status, prompt);
  outcome.boxes = prompt.Boxes;
  return outcome;
}

void ExpectSame(const Outcome& streamed, const Outcome& whole) {
  EXPECT_EQ(streamed.window, whole.window);
  EXPECT_EQ(streamed.status.State, whole.status.State);
  EXPECT_EQ(streamed.status.ErrorType, whole.status.ErrorType);
  EXPECT_EQ(streamed.status.ErrorValues, whole.status.ErrorValues);
  ASSERT_EQ(streamed.boxes.size(), whole.boxes.size());
  for (std::size_t i = 0; i < whole.boxes.size(); ++i) {
    EXPECT_EQ(streamed.boxes[i].Kind, whole.boxes[i].Kind);
    EXPECT_EQ(streamed.boxes[i].Text, whole.boxes[i].Text);
  }
}

std::string RandomText(std::mt19937& random, std::size_t length) {
  static const char letters[] = {'a', 'b', 'A', 'B', 'c', '\r', '\n', ' '};
  std::string text(length, 'a');
  for (char& c : text) c = letters[random() % sizeof letters];
  return text;
}

}  // namespace

TEST(StreamedWindow, EveryPieceSizeGivesTheWholeTextsWindowBoxesAndStatus) {
  std::mt19937 random(2026);
  for (int round = 0; round < 1500; ++round) {
    const std::string text = RandomText(random, random() % 40);
    RunOptions options;
    // Search texts short enough to be found often, long enough to straddle pieces.
    if (random() % 3 != 0) options.StartText = RandomText(random, 1 + random() % 4);
    if (random() % 2 == 0) options.EndText = RandomText(random, 1 + random() % 4);
    if (random() % 3 == 0) options.StartPos = static_cast<std::int32_t>(random() % 50) - 5;
    if (random() % 3 == 0) options.StrCount = static_cast<std::int32_t>(random() % 30) - 3;
    options.STTCaseSensitive = random() % 2 == 0;
    options.ENTCaseSensitive = random() % 2 == 0;
    options.StopOnError = random() % 4 != 0;
    std::vector<TModalResult> answers;
    if (random() % 3 == 0) answers.push_back(TModalResult::mrAbort);

    const Outcome whole = CutWith(reference::CutWindow, text, options, answers);
    for (std::size_t piece = 1; piece <= text.size() + 1; ++piece) {
      SCOPED_TRACE("round " + std::to_string(round) + ", pieces of " + std::to_string(piece));
      const Outcome streamed = CutWith(
          [piece](std::string t, const RunOptions& o, RunStatus& s, Prompt& p) {
            return through_scrub::CutWindow(t, o, s, p, piece);
          },
          text, options, answers);
      ExpectSame(streamed, whole);
      if (HasFailure()) return;
    }
  }
}

TEST(StreamedWindow, ALongTextWithTheWindowFarIn) {
  std::mt19937 random(7);
  std::string text = RandomText(random, 300000);
  text.replace(200001, 5, "START");
  text.replace(250003, 3, "END");
  RunOptions options;
  options.StartText = "START";
  options.EndText = "END";
  for (std::size_t piece : {1u, 4u, 4096u, 65536u}) {
    SCOPED_TRACE(piece);
    RunStatus status;
    RecordedPrompt prompt;
    EXPECT_EQ(through_scrub::CutWindow(text, options, status, prompt, piece), text.substr(200001, 50005));
    EXPECT_TRUE(prompt.Boxes.empty());
  }
}
