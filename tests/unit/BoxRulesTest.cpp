// The rules every desktop draws its error boxes from: what each kind of box offers, and what the
// keys that dismiss a box answer.
#include <gtest/gtest.h>

#include <cctype>
#include <set>
#include <string>
#include <vector>

#include "platform/desktop/BoxRules.h"

namespace {

using platform::BoxButton;
using platform::RulesFor;
using platform::TModalResult;
using platform::TMsgDlgButtons;
using enum platform::TModalResult;

struct Button {
  TModalResult answer;
  std::string text;
};

TEST(BoxRules, EachKindOfBox) {
  struct Case {
    TMsgDlgButtons buttons;
    std::vector<Button> row;  // left to right
    TModalResult enter, escape;
    bool closeButton;
    TModalResult close;
    std::string name;  // as the headless desktop writes it
  };
  const Case cases[] = {
      {TMsgDlgButtons::OK, {{mrOk, "&OK"}}, mrOk, mrOk, true, mrOk, "OK"},
      {TMsgDlgButtons::OKAbort, {{mrOk, "&OK"}, {mrAbort, "&Abort"}}, mrOk, mrOk, true, mrOk,
       "OK, Abort"},
      // No OK: Escape and closing do nothing, so that only a deliberate Abort aborts.
      {TMsgDlgButtons::AbortRetry, {{mrAbort, "&Abort"}, {mrRetry, "&Retry"}}, mrRetry, mrNone,
       false, mrNone, "Abort, Retry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const platform::BoxRules rules = RulesFor(c.buttons);
    EXPECT_EQ(rules.Caption, "Error");
    EXPECT_EQ(rules.Icon, platform::BoxIcon::Error);
    std::vector<Button> row;
    for (const BoxButton& b : rules.Row()) row.push_back({b.Answer, std::string(b.Text)});
    ASSERT_EQ(row.size(), c.row.size());
    for (std::size_t i = 0; i < row.size(); ++i) {
      EXPECT_EQ(row[i].answer, c.row[i].answer) << i;
      EXPECT_EQ(row[i].text, c.row[i].text) << i;
    }
    EXPECT_EQ(rules.Default, c.enter);
    EXPECT_EQ(rules.Escape, c.escape);
    EXPECT_EQ(rules.HasCloseButton, c.closeButton);
    EXPECT_EQ(rules.Close, c.close);
    EXPECT_EQ(platform::ButtonsName(c.buttons), c.name);
  }
}

// What any box must hold to, whatever its buttons: a desktop that draws the rules as they come
// must get a box a user can work.
TEST(BoxRules, EveryBoxCanBeWorked) {
  for (const TMsgDlgButtons buttons :
       {TMsgDlgButtons::OK, TMsgDlgButtons::OKAbort, TMsgDlgButtons::AbortRetry}) {
    SCOPED_TRACE(platform::ButtonsName(buttons));
    const platform::BoxRules rules = RulesFor(buttons);
    std::set<TModalResult> answers;
    std::set<char> letters;
    for (const BoxButton& b : rules.Row()) {
      EXPECT_NE(b.Answer, mrNone);
      EXPECT_TRUE(answers.insert(b.Answer).second) << "two buttons give one answer";
      // Exactly one letter is marked, and no two buttons share it: a key chooses one button.
      const auto mark = b.Text.find('&');
      ASSERT_NE(mark, std::string_view::npos) << b.Text;
      ASSERT_LT(mark + 1, b.Text.size()) << b.Text;
      EXPECT_EQ(b.Text.find('&', mark + 1), std::string_view::npos) << b.Text;
      const char letter = static_cast<char>(std::tolower(b.Text[mark + 1]));
      EXPECT_TRUE(letters.insert(letter).second) << b.Text;
    }
    // Enter, Escape and closing answer with a button the box has, and never with Abort.
    EXPECT_TRUE(answers.count(rules.Default));
    for (const TModalResult dismissal : {rules.Default, rules.Escape, rules.Close}) {
      EXPECT_NE(dismissal, mrAbort);
      if (dismissal != mrNone) {
        EXPECT_TRUE(answers.count(dismissal));
      }
    }
    // Windows reports Escape and the close button as one command.
    EXPECT_EQ(rules.Close, rules.Escape);
    EXPECT_EQ(rules.HasCloseButton, rules.Close != mrNone);
  }
}

}  // namespace
