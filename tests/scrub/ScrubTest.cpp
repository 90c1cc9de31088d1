// The scrub as its callers meet it: a request in, a result out, no file and no desktop.
#include <gtest/gtest.h>

#include <optional>
#include <vector>

#include "platform/CodePage.h"
#include "scrub/Scrub.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/RecordedPrompt.h"

using namespace scrub;

using scrub::BoxAnswer;
using scrub::BoxButtons;

namespace {

// The text is captured by value, so the callback still works after this function has returned. The
// prompt is only pointed to: it must outlive the Scrub call, and with null the boxes take their
// default answers.
ScrubRequest Request(std::string commStr, std::string text, Prompt* asked = nullptr) {
  ScrubRequest request;
  request.CommStr = std::move(commStr);
  request.InputText = [text] { return text; };
  request.Page = &platform::CodePage::Windows1252();
  request.Asked = asked;
  return request;
}

}  // namespace

TEST(Scrub, TheTypicalRun) {
  // CR and LF each become one space, so each CR LF in the input leaves two spaces in the output.
  const ScrubResult result = Scrub(Request("::LF=::SP|::CR=::SP|World=Earth", "Hello\r\nWorld\r\n"));
  ASSERT_TRUE(result.Output);
  EXPECT_EQ(*result.Output, "Hello  Earth  ");
  EXPECT_EQ(result.Status.Lines(), std::vector<std::string>{"SUCCESS"});
  EXPECT_TRUE(result.Boxes.empty());
  EXPECT_FALSE(result.Error);
}

TEST(Scrub, UnattendedBoxesTakeTheirDefaultsAndAreKeptWithTheirAnswers) {
  // Start text missing (OK, Abort: OK goes on), then the end text (OK).
  const ScrubResult result = Scrub(Request("::STT=zz|::ENT=qq|a=b", "xay"));
  ASSERT_EQ(result.Boxes.size(), 2u);
  EXPECT_EQ(result.Boxes[0].Box.Buttons, BoxButtons::OKAbort);
  EXPECT_EQ(result.Boxes[0].Answer, BoxAnswer::Ok);
  EXPECT_EQ(result.Boxes[1].Box.Text, expected::EndTextNotFoundBox("qq"));
  ASSERT_TRUE(result.Output);
  // Neither search text is in xay, so the window stays the whole text and the pair still turns it
  // into xby.
  EXPECT_EQ(*result.Output, "xby");
  // The status holds the last failure: the missing end text has replaced the missing start text.
  EXPECT_EQ(result.Status.ErrorType, Error_Type::etEndSrchFail);
}

TEST(Scrub, AbortWhileTheCommandStringIsReadTakesNoText) {
  RecordedPrompt prompt({BoxAnswer::Abort});
  // ::XY is not a code the reader knows, so its box comes up during the reading, before the text
  // is needed.
  ScrubRequest request = Request("::XY=b|a=b", "xay", &prompt);
  bool taken = false;
  // Replaces the callback set by Request with one that leaves a trace, so the test sees for itself
  // whether the text was asked for and need not rely on TextRead alone.
  request.InputText = [&taken] {
    taken = true;
    return std::string("xay");
  };
  const ScrubResult result = Scrub(request);
  EXPECT_FALSE(taken);
  EXPECT_FALSE(result.TextRead);
  EXPECT_FALSE(result.Output);
  EXPECT_EQ(result.Status.Lines(),
            (std::vector<std::string>{"ERROR", "Could not find ::XY. ",
                                      "Check the spelling and format of the entries in",
                                      "your parameters string."}));
}

TEST(Scrub, AbortAtTheWindowReadsTheTextButGivesNoOutput) {
  RecordedPrompt prompt({BoxAnswer::Abort});
  // That zz is missing shows only once the text is searched, so this Abort comes after the read
  // and TextRead is true, unlike in the Abort test above.
  const ScrubResult result = Scrub(Request("::STT=zz|a=b", "xay", &prompt));
  EXPECT_TRUE(result.TextRead);
  EXPECT_FALSE(result.Output);
  EXPECT_TRUE(result.Status.Stopped());
}

TEST(Scrub, AnUncarriedCharacterStopsBeforeTheCommandStringIsRead) {
  // The pair would match the ? in x?y, so a run that went on would betray itself by an output.
  ScrubRequest request = Request("?=omega", "x?y");
  // The number 0x3A9 is reported as U+03A9, padded to four hex digits.
  request.CommStrUncarried = UncarriedCharacter{0x3A9, "1252"};
  const ScrubResult result = Scrub(request);
  EXPECT_FALSE(result.TextRead);
  EXPECT_FALSE(result.Output);
  ASSERT_EQ(result.Boxes.size(), 1u);
  EXPECT_EQ(result.Boxes[0].Box.Text, expected::UncarriedBox("U+03A9", "1252"));
  EXPECT_EQ(result.Status.ErrorValues, (FailureValues{"U+03A9", "1252"}));
}

TEST(Scrub, ErrorsOfTheSystemBecomeTheStatusAndNeverEscape) {
  struct Case { std::string commStr; std::string named; };
  // The callback below throws in both cases, so the first row also fixes the order: the bad count
  // must be reported, not the lost text, because the command string is read first.
  const Case cases[] = {{"::CNT=abc|a=b", "'abc' is not a valid integer value"},
                        {"a=b", "the text is gone"}};
  for (const auto& c : cases) {
    ScrubRequest request = Request(c.commStr, "xay");
    // The return type is spelled out because a lambda that only throws would otherwise deduce void
    // and could not supply a string.
    request.InputText = []() -> std::string { throw std::runtime_error("the text is gone"); };
    const ScrubResult result = Scrub(request);
    ASSERT_TRUE(result.Error) << c.commStr;
    EXPECT_FALSE(result.Output);
    EXPECT_EQ(result.Status.ErrorType, Error_Type::etRunFailed);
    ASSERT_EQ(result.Status.Lines().size(), 2u);
    EXPECT_NE(result.Status.Lines()[1].find(c.named), std::string::npos) << result.Status.Lines()[1];
  }
}

TEST(Scrub, TheDialogsOptionDecidesWhetherBoxesAreAsked) {
  RecordedPrompt prompt;
  // ::ENT stands before ::SOE=F, yet its box is suppressed too: the search runs only after the
  // whole string has been read. The failure still reaches the status.
  const ScrubResult result = Scrub(Request("::ENT=qq|::SOE=F|a=b", "xay", &prompt));
  EXPECT_TRUE(prompt.Boxes.empty());
  EXPECT_TRUE(result.Boxes.empty());
  EXPECT_EQ(result.Status.ErrorType, Error_Type::etEndSrchFail);
}

TEST(Scrub, TheWindowsWishIsToldBeforeTheTextIsTaken) {
  // A window asked for is shown while a long text is worked, not only with the first box.
  struct Case { std::string commStr; std::optional<bool> wish; };
  const Case cases[] = {{"::VIS=T|a=b", true}, {"::VIS=F|a=b", false}, {"a=b", std::nullopt}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commStr);
    RecordedPrompt prompt;
    ScrubRequest request = Request(c.commStr, "xay", &prompt);
    // A copy of the wishes as they stand when the text is taken; looking at the prompt after the
    // run could not tell an early wish from a late one.
    std::vector<std::optional<bool>> wishesWhenTaken;
    request.InputText = [&] {
      wishesWhenTaken = prompt.Wishes;
      return std::string("xay");
    };
    Scrub(request);
    EXPECT_EQ(wishesWhenTaken, std::vector<std::optional<bool>>{c.wish});
  }
}

TEST(Scrub, TheWindowsWishIsToldBeforeEachBoxAndOnceTheStringIsRead) {
  using Wishes = std::vector<std::optional<bool>>;
  struct Case {
    std::string commStr;
    std::vector<BoxAnswer> answers;
    // The prompt is told the wish before each box and once more when the reading ends, so wishes
    // is one longer than windowWithBox wherever the string could be read. In the third row the
    // ::XY box sees true, ::VIS=F is then read, the end of the reading tells false, and the end
    // text's box tells false again.
    Wishes wishes, windowWithBox;
  };
  const Case cases[] = {
      {"::VIS=T|::ENT=qq|a=b", {}, {true, true}, {true}},
      {"::ENT=qq|a=b", {}, {std::nullopt, std::nullopt}, {std::nullopt}},
      {"::VIS=T|::XY=b|::VIS=F|::ENT=qq|a=b", {}, {true, false, false}, {true, false}},
      // Stopped while it is read: the wish still comes once the reading ends.
      {"::VIS=T|::XY=b|::VIS=F", {BoxAnswer::Abort}, {true, true}, {true}},
      // No box with dialogs off, so no wish before one.
      {"::VIS=T|::SOE=F|::ENT=qq|a=b", {}, {true}, {}},
      // A string that could not be read wishes nothing.
      {"::VIS=T|::CNT=abc|a=b", {}, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.commStr);
    RecordedPrompt prompt(c.answers);
    Scrub(Request(c.commStr, "xay", &prompt));
    EXPECT_EQ(prompt.Wishes, c.wishes);
    EXPECT_EQ(prompt.WindowWithBox, c.windowWithBox);
  }
}
