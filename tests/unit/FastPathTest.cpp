// The fast replacement and line-break paths against plain reference implementations that follow
// the rules word for word, on many generated texts: same-length, growing and shrinking
// replacements, ignoring case through the code page's table, composed byte tables, NUL stops,
// matches at the very start and end of the text, and patterns longer than a search block.
#include <gtest/gtest.h>

#include <random>

#include "platform/CodePage.h"
#include "platform/StringList.h"
#include "platform/Strings.h"

using namespace platform;

namespace {

// Every occurrence left to right, none overlapping, no rescanning, nothing after the first NUL;
// ignoring case compares the code page's upper case of each byte.
std::string ReferenceReplace(const std::string& s, const std::string& oldPat,
                             const std::string& newPat, bool ignoreCase) {
  const CodePage& cp = CodePage::System();
  auto same = [&](char a, char b) {
    return ignoreCase ? cp.Upper(static_cast<std::uint8_t>(a)) == cp.Upper(static_cast<std::uint8_t>(b))
                      : a == b;
  };
  const std::size_t end = std::min(s.find('\0'), s.size());
  std::string out;
  std::size_t i = 0;
  while (i < end) {
    bool match = !oldPat.empty() && i + oldPat.size() <= end;
    for (std::size_t k = 0; match && k < oldPat.size(); ++k) match = same(s[i + k], oldPat[k]);
    if (match) {
      out += newPat;
      i += oldPat.size();
    } else {
      out += s[i++];
    }
  }
  return out + s.substr(i);
}

std::string ReferenceNormalise(const std::string& in) {
  const std::string s = in.substr(0, in.find('\0'));
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    if (s[i] == '\r' || s[i] == '\n') out += "\r\n";
    else out += s[i];
  }
  if (!s.empty() && s.back() != '\r' && s.back() != '\n') out += "\r\n";
  return out;
}

std::string RandomText(std::mt19937& rng, const std::string& alphabet, std::size_t maxLength) {
  std::string s(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), ' ');
  for (char& c : s) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
  return s;
}

}  // namespace

TEST(FastPaths, ReplacementAgreesWithTheReference) {
  std::mt19937 rng(12345);
  // Few letters so that matches are frequent and overlap; both cases of a Windows-1252 letter;
  // NUL now and then.
  const std::string alphabet = std::string("aaabAB\xE9\xC9.") + std::string(1, '\0');
  for (int round = 0; round < 4000; ++round) {
    const std::string text = RandomText(rng, round % 7 ? alphabet.substr(0, 9) : alphabet, 120);
    const std::string oldPat = RandomText(rng, alphabet.substr(0, 9), 1 + round % 40) + "a";
    const std::string newPat = RandomText(rng, "xyzab", 6);
    const bool ignoreCase = round % 2 == 1;
    const auto flags = ignoreCase ? TReplaceFlags::rfReplaceAllIgnoreCase : TReplaceFlags::rfReplaceAll;
    ASSERT_EQ(StringReplace(text, oldPat, newPat, flags),
              ReferenceReplace(text, oldPat, newPat, ignoreCase))
        << testing::PrintToString(text) << " / " << testing::PrintToString(oldPat) << " / "
        << newPat << (ignoreCase ? " ignoring case" : "");
  }
}

TEST(FastPaths, LongTextsAcrossSearchBlocks) {
  // Patterns of every length up to past two blocks, at the very start, in the middle and at the
  // very end of texts long enough for the block search; same-length, growing and shrinking.
  for (std::size_t length = 1; length <= 70; length += 3) {
    const std::string pattern = std::string(length - 1, 'q') + "Z";
    const std::string text = pattern + std::string(200, 'q') + pattern + "q" + pattern;
    for (const std::string& replacement : {std::string(length, '#'), std::string("#"),
                                          std::string(length + 5, '#')}) {
      for (bool ignoreCase : {false, true}) {
        const auto flags = ignoreCase ? TReplaceFlags::rfReplaceAllIgnoreCase : TReplaceFlags::rfReplaceAll;
        EXPECT_EQ(StringReplace(text, pattern, replacement, flags),
                  ReferenceReplace(text, pattern, replacement, ignoreCase))
            << "length " << length << " replacement " << replacement.size();
      }
    }
  }
}

TEST(FastPaths, ASequenceEqualsItsReplacementsOneByOne) {
  std::mt19937 rng(777);
  const std::string alphabet = "abcAB\xE9\xC9 ";
  for (int round = 0; round < 1500; ++round) {
    std::string text = RandomText(rng, alphabet, 300);
    if (round % 5 == 0) text.insert(text.size() / 2, 1, '\0');
    std::vector<std::string> olds, news;
    // Up to twenty replacements: long sequences also count the text's bytes and skip patterns
    // it no longer holds.
    for (int k = 0; k < 1 + round % 20; ++k) {
      olds.push_back(RandomText(rng, alphabet, round % 3 ? 1 : 3) + (round % 4 ? "" : "b"));
      news.push_back(RandomText(rng, round % 11 ? "xyzabc" : std::string("x\0", 2), 2));
    }
    std::vector<TReplacement> sequence;
    for (std::size_t k = 0; k < olds.size(); ++k)
      if (!olds[k].empty()) sequence.push_back({olds[k], news[k]});
    for (bool ignoreCase : {false, true}) {
      const auto flags = ignoreCase ? TReplaceFlags::rfReplaceAllIgnoreCase : TReplaceFlags::rfReplaceAll;
      std::string expected = text;
      for (const auto& r : sequence)
        expected = ReferenceReplace(expected, std::string(r.OldPattern), std::string(r.NewPattern), ignoreCase);
      std::string actual = text;
      StringReplaceSequence(actual, sequence, flags);
      ASSERT_EQ(actual, expected) << testing::PrintToString(text) << " round " << round;
    }
  }
}

TEST(FastPaths, LineBreaksAgreeWithTheReference) {
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    std::string text = RandomText(rng, round % 3 ? "ab\r\n" : "a\r\n\r\n\r", 200);
    if (round % 13 == 0) text += std::string(1, '\0') + "tail\n";
    ASSERT_EQ(NormaliseLineBreaks(text), ReferenceNormalise(text)) << testing::PrintToString(text);
  }
}

TEST(FastPaths, AMillionMatchesOfOneCharacterStayLinear) {
  // Each kind of replacement of a one-character pair over a million matches: a quadratic path
  // would take minutes here, a linear one milliseconds. (No time is asserted; a hang fails the
  // test by its timeout.)
  const std::string text(1'000'000, 'a');
  std::string sameLength = text, shrinking = text, growing = text;
  StringReplaceInPlace(sameLength, "a", "b", TReplaceFlags::rfReplaceAll);
  StringReplaceInPlace(shrinking, "a", "", TReplaceFlags::rfReplaceAll);
  StringReplaceInPlace(growing, "a", "bc", TReplaceFlags::rfReplaceAllIgnoreCase);
  EXPECT_EQ(sameLength, std::string(1'000'000, 'b'));
  EXPECT_EQ(shrinking, "");
  std::string expectedGrowing;
  for (int i = 0; i < 1'000'000; ++i) expectedGrowing += "bc";
  EXPECT_EQ(growing, expectedGrowing);  // past the positions kept from the first search, too
  std::string lines;
  for (int i = 0; i < 1'000'000; ++i) lines += "\n";
  EXPECT_EQ(NormaliseLineBreaks(lines).size(), 2'000'000u);
}
