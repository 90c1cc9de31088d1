/*
 * Cuts windows out of short texts and compares the window, the status and the boxes with results
 * written out by hand. Options are set directly on RunOptions and handed to CutWindow with a
 * prompt that plays back answers and records boxes. A failure answered with OK, or met with
 * dialogs off, falls back to a wider window but stays in the status; Abort leaves no window. The
 * last test goes through Scrub itself to check how pairs follow one another.
 */
#include <gtest/gtest.h>

#include <algorithm>

#include "platform/CodePage.h"
#include "scrub/Scrub.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/RecordedPrompt.h"
#include "tests/support/WindowThroughScrub.h"

using namespace scrub;

using scrub::BoxAnswer;
using scrub::BoxButtons;
using through_scrub::CutWindow;

namespace {

// The rows name their fields with designated initializers, which must follow the order of
// declaration here, so moving a field can stop the table from compiling.
struct WindowCase {
  std::string name;
  std::string input;
  std::string startText, endText;
  // Values below 1 count as not given: the start text is searched only when startPos is below 1,
  // the end text only when count is below 1.
  std::int32_t startPos = 0, count = 0;
  bool sttCase = true, entCase = true, dialogs = true;
  std::vector<BoxAnswer> answers;
  // expected
  std::string window;
  Error_Type error = Error_Type::etNone;
  // Only a missing start text offers Abort; the other failures show a plain OK.
  std::vector<BoxButtons> boxes;
  ScrubDefs::ProgState state = ScrubDefs::ProgState::Normal;
  // Belongs to the last failure alone: a missing end text followed by a position beyond the end
  // leaves this empty. Without case the text is named in lower case, so ABC is reported as abc.
  FailureValues named;  // what a failure's report names: the search text as it was compared
};

}  // namespace

TEST(Window, ChoosesTheTextTheOptionsAskFor) {
  using E = Error_Type;
  using B = BoxButtons;
  // Positions count from 1. With only the end text c in abcdef, the start stays 0 and c is found
  // at 3, so the count is 1 + 3 - 0 = 4 and the window is abcd, one byte past the end text. With
  // start text b at 2 in abcd, the search for cd begins at 2 + 2 = 4 and misses the cd at 3, so
  // the window runs to the end of the text.
  const WindowCase cases[] = {
      {.name = "no options", .input = "abc\r\n", .window = "abc\r\n"},
      {.name = "start text alone does not cut", .input = "abc\r\n", .startText = "b",
       .window = "abc\r\n"},
      {.name = "start text and count", .input = "aBcdef\r\n", .startText = "B", .count = 3,
       .window = "Bcd"},
      {.name = "start and end text", .input = "aBcdef\r\n", .startText = "B", .endText = "e",
       .window = "Bcde"},
      {.name = "end text only takes one more", .input = "abcdef\r\n", .endText = "c",
       .window = "abcd"},
      {.name = "end text searched from its length past the start", .input = "abcd\r\n",
       .startText = "b", .endText = "cd", .window = "bcd\r\n", .error = E::etEndSrchFail,
       .boxes = {B::OK}, .named = {"cd"}},
      {.name = "start position and count", .input = "abcdef\r\n", .startPos = 2, .count = 3,
       .window = "bcd"},
      {.name = "count cut short at the end", .input = "abcdef\r\n", .startPos = 5, .count = 100,
       .window = "ef\r\n"},
      {.name = "start position wins over start text", .input = "abcdef\r\n", .startText = "zzz",
       .startPos = 3, .count = 2, .window = "cd"},
      {.name = "start position beyond the end", .input = "abc\r\n", .startPos = 999,
       .window = "abc\r\n", .error = E::etPosBeyondEOF, .boxes = {B::OK}},
      {.name = "end text missing, then position beyond", .input = "abc\r\n", .endText = "zz",
       .startPos = 999, .window = "abc\r\n", .error = E::etPosBeyondEOF,
       .boxes = {B::OK, B::OK}},
      {.name = "start text not found, OK", .input = "xyz\r\n", .startText = "ABC",
       .sttCase = false, .window = "xyz\r\n", .error = E::etStartSrchFail,
       .boxes = {B::OKAbort}, .named = {"abc"}},
      {.name = "start text not found, Abort", .input = "xyz\r\n", .startText = "q",
       .endText = "y", .answers = {BoxAnswer::Abort}, .window = "",
       .error = E::etStartSrchFail, .boxes = {B::OKAbort}, .state = ScrubDefs::ProgState::Error,
       .named = {"q"}},
      {.name = "start text not found, end text found", .input = "abcdef\r\n", .startText = "zz",
       .endText = "c", .window = "abcd", .error = E::etStartSrchFail, .boxes = {B::OKAbort},
       .named = {"zz"}},
      {.name = "searches without case lower the texts", .input = "aBcDeF\r\n",
       .startText = "b", .endText = "E", .sttCase = false, .entCase = false, .window = "BcDe"},
      {.name = "search without case is ASCII only", .input = "a\xC4" "b\r\n",
       .startText = "\xE4", .sttCase = false, .window = "a\xC4" "b\r\n",
       .error = E::etStartSrchFail, .boxes = {B::OKAbort}, .named = {"\xE4"}},
      {.name = "a negative start position searches from the first character",
       .input = "abcdef\r\n", .endText = "b", .startPos = -5, .window = "abcdef\r\n"},
      {.name = "dialogs off: same fallbacks, no boxes", .input = "abc\r\n", .endText = "zz",
       .dialogs = false, .window = "abc\r\n", .error = E::etEndSrchFail, .named = {"zz"}},
      {.name = "empty input: nothing searched", .input = "", .startText = "zz", .endText = "q",
       .window = "", .error = E::etNone},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Status and prompt are new for each case, since a status stopped by Abort would make the next
    // cut return nothing.
    RunStatus status;
    RecordedPrompt prompt(c.answers);
    RunOptions options;
    options.StartText = c.startText;
    options.EndText = c.endText;
    options.StartPos = c.startPos;
    options.StrCount = c.count;
    options.STTCaseSensitive = c.sttCase;
    options.ENTCaseSensitive = c.entCase;
    // Off, this suppresses the boxes only; the fallback window and the error in the status stay
    // the same.
    options.StopOnError = c.dialogs;

    EXPECT_EQ(CutWindow(c.input, options, status, prompt), c.window);
    EXPECT_EQ(status.ErrorType, c.error);
    EXPECT_EQ(status.State, c.state);
    EXPECT_EQ(status.ErrorValues, c.named);
    std::vector<BoxButtons> shown;
    for (const auto& b : prompt.Boxes) shown.push_back(b.Buttons);
    EXPECT_EQ(shown, c.boxes);
  }
}

TEST(Window, SearchMessagesNameTheTextInQuotes) {
  RunStatus status;
  RecordedPrompt prompt;
  RunOptions options;
  options.StartText = "Some Text";
  options.EndText = "Some End Text";
  CutWindow("abc\r\n", options, status, prompt);
  ASSERT_EQ(prompt.Boxes.size(), 2u);
  EXPECT_EQ(prompt.Boxes[0].Text, expected::StartTextNotFoundBox("Some Text"));
  EXPECT_EQ(prompt.Boxes[1].Text, expected::EndTextNotFoundBox("Some End Text"));
  // The given position keeps the start text from being searched again, and the end text is
  // cleared, so the second cut adds just one box. The prompt keeps the earlier two, which puts it
  // at index 2.
  options.StartPos = 50;
  options.EndText.clear();
  CutWindow("abc\r\n", options, status, prompt);
  ASSERT_EQ(prompt.Boxes.size(), 3u);
  EXPECT_EQ(prompt.Boxes[2].Text, expected::kPosBeyondEndBox);
}

TEST(Pairs, InTableOrderWithoutCaseInTheCodePageGiven) {
  // été in Windows-1252; an empty left string replaces nothing.
  const std::string pairs = "\xE9t\xE9=summer|=never|summer=winter";
  // Pairs work in turn on the result of the one before: the first makes summer, the third makes
  // that winter.
  for (const bool withCase : {true, false}) {
    ScrubRequest request;
    // ::RCS=F stands after the pairs and still governs them.
    request.CommStr = pairs + (withCase ? "" : "|::RCS=F");
    request.InputText = [] { return std::string("\xC9T\xC9 and \xE9t\xE9"); };
    request.Page = &platform::CodePage::Windows1252();
    const ScrubResult result = Scrub(request);
    ASSERT_TRUE(result.Output);
    // In this code page C9 and E9 are the two cases of one letter, so the capital form is replaced
    // only when case is ignored.
    EXPECT_EQ(*result.Output, withCase ? "\xC9T\xC9 and winter" : "winter and winter");
  }
}
