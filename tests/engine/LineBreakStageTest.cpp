// The line-break rule of the program's texts, and the rule over pieces against the rule over the
// whole text: every cut point of short texts made of CR, LF, NUL and a letter, one byte a piece,
// and random piece sizes.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <string>
#include <vector>

#include "engine/LineBreaks.h"
#include "tests/support/PlainText.h"

using engine::LineBreakStage;

namespace {

std::string Streamed(std::string_view text, const std::vector<std::size_t>& cuts) {
  LineBreakStage stage;
  std::string out;
  std::size_t at = 0;
  for (std::size_t cut : cuts) {
    stage.Push(text.substr(at, cut - at), out);
    at = cut;
  }
  stage.Push(text.substr(at), out);
  stage.Finish(out);
  return out;
}

// Every text of up to length characters over the alphabet, in a fixed order.
void EachText(std::size_t length, const std::function<void(const std::string&)>& use) {
  const std::string alphabet("a\r\n\0", 4);
  std::string text;
  std::function<void()> grow = [&] {
    use(text);
    if (text.size() == length) return;
    for (char c : alphabet) {
      text.push_back(c);
      grow();
      text.pop_back();
    }
  };
  grow();
}

}  // namespace

TEST(LineBreakRule, EveryLineEndsWithCrLfAndNothingAfterANulIsTaken) {
  using namespace std::string_literals;
  struct Case {
    std::string in, out;
  };
  const Case cases[] = {
      {"", ""},
      {"a", "a\r\n"},  // a last line without a line end is a line
      {"a\r\nb\r\n", "a\r\nb\r\n"},
      {"a\nb", "a\r\nb\r\n"},              // lone LF
      {"a\rb", "a\r\nb\r\n"},              // lone CR
      {"a\n\rb", "a\r\n\r\nb\r\n"},        // LF then CR: two line ends
      {"a\r\r\n", "a\r\n\r\n"},
      {"\r\n", "\r\n"},
      {"\n\n", "\r\n\r\n"},
      {"ab\0cd\n"s, "ab\r\n"},  // nothing after a NUL
      {"\0ab"s, ""},
      {"x\r", "x\r\n"},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Streamed(c.in, {}), c.out) << testing::PrintToString(c.in);
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < c.in.size(); ++i) everyByte.push_back(i);
    EXPECT_EQ(Streamed(c.in, everyByte), c.out) << testing::PrintToString(c.in);
  }
}

TEST(LineBreakStage, EveryCutOfShortTextsGivesTheWholeTextsLines) {
  EachText(6, [](const std::string& text) {
    const std::string want = plain::LineBreaks(text);
    for (std::size_t cut = 0; cut <= text.size(); ++cut)
      ASSERT_EQ(Streamed(text, {cut}), want) << "text of " << text.size() << ", cut at " << cut;
    std::vector<std::size_t> everyByte;
    for (std::size_t i = 1; i < text.size(); ++i) everyByte.push_back(i);
    ASSERT_EQ(Streamed(text, everyByte), want);
  });
}

TEST(LineBreakStage, LongTextsInRandomPieces) {
  std::mt19937 random(19);
  const char bytes[] = {'a', 'b', '\r', '\n', 'x', ' '};
  for (int round = 0; round < 200; ++round) {
    std::string text(random() % 5000, 'a');
    for (char& c : text) c = bytes[random() % sizeof bytes];
    if (round % 10 == 0 && !text.empty()) text[random() % text.size()] = '\0';
    std::vector<std::size_t> cuts;
    for (std::size_t at = 0; at < text.size();) {
      at += random() % 300;
      if (at < text.size()) cuts.push_back(at);
    }
    ASSERT_EQ(Streamed(text, cuts), plain::LineBreaks(text)) << "round " << round;
  }
}

TEST(LineBreakStage, StartsANewTextAfterFinish) {
  LineBreakStage stage;
  std::string out;
  stage.Push(std::string("a\r\0b", 4), out);
  EXPECT_TRUE(stage.Closed());
  stage.Finish(out);
  EXPECT_FALSE(stage.Closed());
  stage.Push("c", out);
  stage.Finish(out);
  EXPECT_EQ(out, "a\r\nc\r\n");
}
