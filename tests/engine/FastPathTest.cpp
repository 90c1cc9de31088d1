// The engine's fast paths against plain reference implementations that follow the rules word for
// word, on many generated texts given to the stages whole, once for each block type this
// processor runs (plain, SSE2, AVX2): the block search at every alignment, same-length, growing
// and shrinking replacements,
// ignoring case through a folding table, composed byte tables, NUL stops, matches at the very
// start and end of the text, patterns longer than a block, and the line-break rule.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>

#include "engine/LineBreaks.h"
#include "engine/ReplaceSequence.h"
#include "tests/support/StreamedStage.h"
#include "engine/Search.h"
#include "engine/TwoWay.h"
#include "EachBlockType.h"
#include "tests/support/PlainText.h"

using namespace engine;

namespace {

// One byte a character; the ASCII letters and the Latin-1 letters from 0xE0 have upper cases.
class Latin1Folding final : public CaseFolding {
 public:
  Latin1Folding() : upper_(IdentityTable()) {
    for (int c = 'a'; c <= 'z'; ++c) upper_[c] = static_cast<std::uint8_t>(c - 0x20);
    for (int c = 0xE0; c <= 0xFE; ++c)
      if (c != 0xF7) upper_[c] = static_cast<std::uint8_t>(c - 0x20);
  }
  bool OneBytePerCharacter() const override { return true; }
  const ByteTable& UpperTable() const override { return upper_; }
  std::size_t CharLength(std::string_view, std::size_t) const override { return 1; }
  std::uint32_t UpperChar(std::string_view s, std::size_t i, std::size_t) const override {
    return upper_[static_cast<unsigned char>(s[i])];
  }

 private:
  ByteTable upper_;
};

const Latin1Folding latin1;

// The replacement rules written out plainly (tests/support/PlainText.h), ignoring case through
// the Latin-1 folding.
std::string ReferenceReplace(const std::string& s, const std::string& from, const std::string& to,
                             bool ignoreCase) {
  return plain::ReplaceAll(s, from, to, ignoreCase ? &latin1 : nullptr);
}

std::size_t ReferenceFind(std::string_view text, std::string_view pattern, std::size_t from,
                          const ByteTable* fold) {
  auto folded = [&](char c) { return fold ? (*fold)[static_cast<unsigned char>(c)] : c; };
  for (std::size_t at = from; !pattern.empty() && at + pattern.size() <= text.size(); ++at)
    if (std::equal(pattern.begin(), pattern.end(), text.begin() + at,
                   [&](char p, char t) { return folded(p) == folded(t); }))
      return at;
  return std::string_view::npos;
}

std::string RandomText(std::mt19937& rng, const std::string& alphabet, std::size_t maxLength) {
  std::string s(std::uniform_int_distribution<std::size_t>(0, maxLength)(rng), ' ');
  for (char& c : s) c = alphabet[std::uniform_int_distribution<std::size_t>(0, alphabet.size() - 1)(rng)];
  return s;
}

// The replacements through the run's stage, the text given as one piece.
std::string Replaced(const std::string& text, std::span<const Replacement> sequence,
                     const CaseFolding* folding) {
  ReplaceSequenceStage stage(sequence, folding);
  return testing_support::StreamedWhole(stage, text);
}

std::string Replaced(const std::string& text, const std::string& from, const std::string& to,
                     bool ignoreCase) {
  const Replacement pair{from, to};
  return Replaced(text, {&pair, 1}, ignoreCase ? &latin1 : nullptr);
}

std::string LineBreaks(const std::string& text) {
  LineBreakStage stage;
  std::string out;
  stage.Push(text, out);
  stage.Finish(out);
  return out;
}

// Runs each test once for each block type.
class FastPaths : public EachBlockType {};

RUN_AT_EACH_BLOCK_TYPE(FastPaths);

}  // namespace

TEST(VectorLevels, TheBestTheProcessorRunsIsInForce) {
  const std::vector<VectorLevel> levels = AvailableVectorLevels();
  EXPECT_EQ(ActiveVectorLevel(), levels.back());
#if defined(__x86_64__)
  // A build that lost its SSE2 or AVX2 kernels would still pass every other test, slowly.
  EXPECT_NE(std::find(levels.begin(), levels.end(), VectorLevel::Sse2), levels.end());
  if (__builtin_cpu_supports("avx2")) {
    EXPECT_EQ(levels.back(), VectorLevel::Avx2);
  }
#endif
}

TEST_P(FastPaths, SearchFindsWhatTheReferenceFindsFromEveryPosition) {
  std::mt19937 rng(4242);
  for (int round = 0; round < 600; ++round) {
    const std::string text = RandomText(rng, "aabAB\xE9\xC9.", 150);
    const std::string pattern = RandomText(rng, "aabAB\xE9\xC9.", 1 + round % 40) + "a";
    const ByteTable* fold = round % 2 ? &latin1.UpperTable() : nullptr;
    for (std::size_t from = 0; from <= text.size(); ++from) {
      const std::size_t expected = ReferenceFind(text, pattern, from, fold);
      ASSERT_EQ(Matcher(text, pattern, fold).Next(from), expected)
          << testing::PrintToString(text) << " / " << testing::PrintToString(pattern) << " @" << from;
      if (!fold) {
        ASSERT_EQ(FindBytes(text, pattern, from), expected);
      }
    }
  }
}

TEST_P(FastPaths, ReplacementAgreesWithTheReference) {
  std::mt19937 rng(12345);
  // Few letters so that matches are frequent and overlap; both cases of a Latin-1 letter; NUL
  // now and then.
  const std::string alphabet = std::string("aaabAB\xE9\xC9.") + std::string(1, '\0');
  for (int round = 0; round < 4000; ++round) {
    const std::string text = RandomText(rng, round % 7 ? alphabet.substr(0, 9) : alphabet, 120);
    const std::string from = RandomText(rng, alphabet.substr(0, 9), 1 + round % 40) + "a";
    const std::string to = RandomText(rng, "xyzab", 6);
    const bool ignoreCase = round % 2 == 1;
    ASSERT_EQ(Replaced(text, from, to, ignoreCase), ReferenceReplace(text, from, to, ignoreCase))
        << testing::PrintToString(text) << " / " << testing::PrintToString(from) << " / " << to
        << (ignoreCase ? " ignoring case" : "");
  }
}

TEST_P(FastPaths, LongTextsAcrossSearchBlocks) {
  // Patterns of every length up to past two blocks, at the very start, in the middle and at the
  // very end of texts long enough for the block search; same-length, growing and shrinking.
  for (std::size_t length = 1; length <= 70; length += 3) {
    const std::string pattern = std::string(length - 1, 'q') + "Z";
    const std::string text = pattern + std::string(200, 'q') + pattern + "q" + pattern;
    for (const std::string& to : {std::string(length, '#'), std::string("#"),
                                  std::string(length + 5, '#')}) {
      for (bool ignoreCase : {false, true}) {
        EXPECT_EQ(Replaced(text, pattern, to, ignoreCase),
                  ReferenceReplace(text, pattern, to, ignoreCase))
            << "length " << length << " replacement " << to.size();
      }
    }
  }
}

TEST_P(FastPaths, ASequenceEqualsItsReplacementsOneByOne) {
  std::mt19937 rng(777);
  const std::string alphabet = "abcAB\xE9\xC9 ";
  for (int round = 0; round < 1500; ++round) {
    std::string text = RandomText(rng, alphabet, 300);
    if (round % 5 == 0) text.insert(text.size() / 2, 1, '\0');
    std::vector<std::string> froms, tos;
    // Up to twenty replacements: long sequences also count the text's bytes and skip patterns
    // it no longer holds; runs of one-byte pairs become one byte table.
    for (int k = 0; k < 1 + round % 20; ++k) {
      froms.push_back(RandomText(rng, alphabet, round % 3 ? 1 : 3) + (round % 4 ? "" : "b"));
      tos.push_back(RandomText(rng, round % 11 ? "xyzabc" : std::string("x\0", 2), 2));
    }
    std::vector<Replacement> sequence;
    for (std::size_t k = 0; k < froms.size(); ++k)
      if (!froms[k].empty()) sequence.push_back({froms[k], tos[k]});
    for (bool ignoreCase : {false, true}) {
      std::string expected = text;
      for (const auto& r : sequence)
        expected = ReferenceReplace(expected, std::string(r.from), std::string(r.to), ignoreCase);
      ASSERT_EQ(Replaced(text, sequence, ignoreCase ? &latin1 : nullptr), expected) << testing::PrintToString(text) << " round " << round;
    }
  }
}

TEST_P(FastPaths, LineBreaksAgreeWithTheReference) {
  std::mt19937 rng(99);
  for (int round = 0; round < 3000; ++round) {
    std::string text = RandomText(rng, round % 3 ? "ab\r\n" : "a\r\n\r\n\r", 200);
    if (round % 13 == 0) text += std::string(1, '\0') + "tail\n";
    ASSERT_EQ(LineBreaks(text), plain::LineBreaks(text)) << testing::PrintToString(text);
  }
}

TEST_P(FastPaths, AMillionMatchesOfOneCharacterStayLinear) {
  // Each kind of replacement of a one-character pair over a million matches: a quadratic path
  // would take minutes here, a linear one milliseconds. (No time is asserted; a hang fails the
  // test by its timeout.)
  const std::string text(1'000'000, 'a');
  EXPECT_EQ(Replaced(text, "a", "b", false), std::string(1'000'000, 'b'));
  EXPECT_EQ(Replaced(text, "a", "", false), "");
  std::string expectedGrowing;
  for (int i = 0; i < 1'000'000; ++i) expectedGrowing += "bc";
  // past the positions kept from the first search, too
  EXPECT_EQ(Replaced(text, "a", "bc", true), expectedGrowing);
  EXPECT_EQ(LineBreaks(std::string(1'000'000, '\n')).size(), 2'000'000u);
}

namespace {

// Texts whose searches a naive or block search would compare again and again: runs of one byte
// with the pattern's odd byte at its end or start, periodic texts and patterns that break their
// period late, and Fibonacci words, which have the most overlapping near-matches of all.
std::string Fibonacci(std::size_t length) {
  std::string a = "a", b = "ab";
  while (b.size() < length) {
    std::string next = b + a;
    a = std::move(b);
    b = std::move(next);
  }
  return b.substr(0, length);
}

std::string Repeated(const std::string& unit, std::size_t length) {
  std::string s;
  while (s.size() < length) s += unit;
  return s.substr(0, length);
}

struct HardSearch {
  std::string name, hay, needle;
};

std::vector<HardSearch> HardSearches(std::size_t n, std::size_t m) {
  const std::string as(n, 'a');
  const auto joined = [](std::string a, const std::string& b) { return a.append(b); };
  return {
      {"a run, the odd byte last", as, joined(std::string(m - 1, 'a'), "b")},
      {"a run, the odd byte first", as, joined("b", std::string(m - 1, 'a'))},
      {"a run, the odd byte in the middle", as,
       joined(joined(std::string(m / 2, 'a'), "b"), std::string(m / 2, 'a'))},
      {"a run, found at the very end", joined(as, "b"), joined(std::string(m - 1, 'a'), "b")},
      {"a period broken late", Repeated("abc", n), joined(Repeated("abc", m - 1), "x")},
      {"a period broken early", Repeated("ab", n), joined("ba", Repeated("ab", m))},
      {"a period broken in every window", Repeated(joined(Repeated("ab", m - 3), "b"), n),
       Repeated("ab", m - 1)},
      {"Fibonacci words", Fibonacci(n), joined(Fibonacci(m), "b")},
  };
}

std::size_t Naive(std::string_view hay, std::string_view needle) { return hay.find(needle); }

}  // namespace

TEST(TwoWaySearch, FindsWhatTheReferenceFindsAndReadsEachByteAtMostThreeTimes) {
  std::mt19937 rng(2718);
  const ByteTable& upper = latin1.UpperTable();
  for (int round = 0; round < 4000; ++round) {
    // Small alphabets and patterns made of repeats: periods, near-periods and overlaps abound.
    const std::string alphabet = round % 3 ? "ab" : "abA";
    const std::string unit = RandomText(rng, alphabet, 1 + round % 5) + "a";
    std::string pattern = Repeated(unit, 1 + round % 30);
    if (round % 4 == 0) pattern[std::uniform_int_distribution<std::size_t>(0, pattern.size() - 1)(rng)] = 'b';
    const std::string text = round % 2 ? Repeated(unit, 200) + RandomText(rng, alphabet, 60)
                                       : RandomText(rng, alphabet, 260);
    const ByteTable* fold = round % 5 == 0 ? &upper : nullptr;
    std::string folded = pattern;
    if (fold)
      for (char& c : folded) c = static_cast<char>(upper[static_cast<unsigned char>(c)]);
    const TwoWayPattern twoWay(folded, fold);
    for (std::size_t from = 0; from <= text.size(); from += 1 + round % 7) {
      std::size_t compared = 0;
      ASSERT_EQ(twoWay.Find(text, from, &compared), ReferenceFind(text, pattern, from, fold))
          << testing::PrintToString(text) << " / " << testing::PrintToString(pattern) << " @" << from;
      ASSERT_LE(compared, 3 * (text.size() - from)) << testing::PrintToString(pattern);
    }
  }
}

TEST(TwoWaySearch, WorstCasesOfMegabytesStayLinear) {
  // Counted, not timed: a search that compared every window whole would read a thousand times
  // the text here.
  const std::size_t n = 2'000'000, m = 1001;
  for (const HardSearch& c : HardSearches(n, m)) {
    SCOPED_TRACE(c.name);
    const std::size_t expected = Naive(c.hay, c.needle);
    std::size_t compared = 0;
    EXPECT_EQ(TwoWayPattern(c.needle).Find(c.hay, 0, &compared), expected);
    EXPECT_LE(compared, 3 * c.hay.size());
    EXPECT_EQ(FindBytes(c.hay, c.needle, 0), expected);
  }
}

TEST_P(FastPaths, HardSearchesOfMegabytesFindWhatTheReferenceFinds) {
  // Through the block search, which gives up on them for the Two-Way search where it fits too
  // often, exactly and
  // ignoring case. A block search that kept on would take minutes; no time is asserted, a hang
  // fails the test by its timeout.
  for (const HardSearch& c : HardSearches(1'000'000, 1001)) {
    SCOPED_TRACE(c.name);
    const std::size_t expected = Naive(c.hay, c.needle);
    Matcher exact(c.hay, c.needle, nullptr), folded(c.hay, c.needle, &latin1.UpperTable());
    EXPECT_EQ(exact.Next(0), expected);
    EXPECT_EQ(folded.Next(0), expected);
    // What the block search compares in vain stays within its give-up rule (and a last pair of
    // blocks' candidates): beyond it the Two-Way search goes on. The odd byte in the middle of a
    // run fits the block search everywhere, and only the hand-over keeps it linear.
    const std::size_t bound = policy::kInVainPerBytePassed * c.hay.size() +
                              policy::kInVainAllowance + 64 * c.needle.size();
    EXPECT_LE(exact.ComparedInVain(), bound);
    EXPECT_LE(folded.ComparedInVain(), bound);
    if (c.name == "a run, the odd byte in the middle") {
      EXPECT_TRUE(exact.HandedOver());
      EXPECT_TRUE(folded.HandedOver());
    }
  }
}

namespace {

// A double-byte code page in miniature: a byte from 0x80 on leads a character of two bytes;
// the lead 0x81 with a letter is a wide letter, whose upper case is the wide upper-case letter.
class WideFolding final : public CaseFolding {
 public:
  bool OneBytePerCharacter() const override { return false; }
  const ByteTable& UpperTable() const override { return latin1.UpperTable(); }
  std::size_t CharLength(std::string_view s, std::size_t i) const override {
    return static_cast<unsigned char>(s[i]) >= 0x80 && i + 1 < s.size() ? 2 : 1;
  }
  std::uint32_t UpperChar(std::string_view s, std::size_t i, std::size_t length) const override {
    const ByteTable& upper = latin1.UpperTable();
    const auto byte = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
    if (length == 1) return byte(0) < 0x80 ? upper[byte(0)] : byte(0);
    return byte(0) << 8 | (byte(0) == 0x81 ? upper[byte(1)] : byte(1));
  }
};

}  // namespace

TEST(IgnoringCaseByCharacter, MatchesWholeCharactersOnly) {
  const WideFolding wide;
  struct Case { std::string text, from, expected; };
  const Case cases[] = {
      {"\x81q\x81Q", "\x81Q", "xx"},         // a wide letter in both cases
      {"a\x81q", "q", "a\x81q"},             // a trail byte is no character of its own
      {"\x82q", "\x82Q", "\x82q"},           // only wide letters have cases
      {"aA\x81q", "a\x81Q", "ax"},           // ASCII and wide letters in one pattern
      {"\x81qq\x81", "q\x81", "\x81qx"},     // a lead byte at the very end stands alone
      {std::string("q\0q", 3), "Q", std::string("x\0q", 3)},  // nothing after a NUL
  };
  for (const auto& c : cases) {
    const Replacement pair{c.from, "x"};
    EXPECT_EQ(Replaced(c.text, {&pair, 1}, &wide), c.expected) << testing::PrintToString(c.text) << " / " << testing::PrintToString(c.from);
  }
}
