// The streaming stages against the replacement rules written out plainly over the whole text
// (tests/support/PlainText.h): for every way of cutting a text into pieces (every cut point of
// short texts, one byte a piece, random sizes), pushing the pieces through a stage gives what the
// plain rules give on the whole text. Exact bytes,
// and ignoring case under Windows-1252, UTF-8 and a double-byte page whose trail bytes can be
// ASCII letters or "|".
#include <gtest/gtest.h>

#include <cstdlib>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "engine/ReplaceSequence.h"
#include "tests/support/StreamedStage.h"
#include "engine/Search.h"
#include "platform/CodePage.h"
#include "EachBlockType.h"
#include "tests/support/PlainText.h"

using namespace engine;
using platform::CodePage;

namespace {

// A page, the characters texts and patterns are made of there, and a name for messages.
struct Page {
  std::string name;
  const CaseFolding* folding;  // nullptr: exact bytes
  std::vector<std::string> alphabet;
};

const CodePage& Utf8Page() {
  static const std::unique_ptr<CodePage> page = CodePage::FromNumber(65001);
  return *page;
}

const CodePage& Big5Page() {
  static const std::unique_ptr<CodePage> page = [] {
    setenv("LOCPATH", QUILLOMAR_TEST_LOCPATH, 1);
    return CodePage::FromLocale("zh_TW.BIG5");
  }();
  return *page;
}

// 0xA4 0x7C and 0xA4 0x61 are characters whose trail bytes are "|" and "a"; a lone 0xA4 at the
// end of a text is a byte of its own.
const std::vector<Page>& Pages() {
  static const std::vector<Page> pages = {
      {"exact", nullptr, {"a", "b", "A", "\xE0", std::string(1, '\0')}},
      {"Windows-1252", &CodePage::Windows1252(), {"a", "A", "b", "\xE0", "\xC0", std::string(1, '\0')}},
      {"UTF-8", &Utf8Page(),
       {"a", "A", "b", "\xC3\xA9", "\xC3\x89", "\xC3", "\xE2\x82\xAC", "\xF0\x9F\x98\x80",
        std::string(1, '\0')}},
      {"BIG5", &Big5Page(),
       {"a", "A", "|", "\xA4\x7C", "\xA4\x61", "\xA4\x40", "\xA4", std::string(1, '\0')}},
  };
  return pages;
}

std::vector<std::string> Cut(std::string_view text, const std::vector<std::size_t>& sizes) {
  std::vector<std::string> pieces;
  std::size_t at = 0;
  for (std::size_t i = 0; at < text.size(); ++i) {
    const std::size_t size = std::min(sizes[i % sizes.size()], text.size() - at);
    pieces.emplace_back(text.substr(at, size));
    at += size;
  }
  return pieces;
}

// The ways the sweep cuts a text: at each point once for short texts, byte by byte, whole, in
// long pieces, and at random sizes (some zero: an empty piece must change nothing).
std::vector<std::vector<std::string>> Cuttings(const std::string& text, std::mt19937& random) {
  std::vector<std::vector<std::string>> cuttings;
  if (text.size() <= 24)
    for (std::size_t at = 0; at <= text.size(); ++at)
      cuttings.push_back({text.substr(0, at), text.substr(at)});
  cuttings.push_back(Cut(text, {1}));
  // Long pieces, which the stage searches as blocks, beside short ones.
  cuttings.push_back({text});
  cuttings.push_back(Cut(text, {70, 1, 130, 2}));
  for (int round = 0; round < 3; ++round) {
    std::vector<std::size_t> sizes;
    for (int i = 0; i < 8; ++i) sizes.push_back(std::uniform_int_distribution<std::size_t>(0, 9)(random));
    sizes.push_back(1);
    cuttings.push_back(Cut(text, sizes));
  }
  return cuttings;
}

using testing_support::Settled;
using testing_support::Streamed;

std::string Whole(std::string text, const std::vector<Replacement>& pairs, const CaseFolding* f) {
  return plain::ReplaceSequence(std::move(text), pairs, f);
}

std::string Show(const std::vector<std::string>& pieces) {
  std::string shown;
  for (const std::string& piece : pieces) shown += testing::PrintToString(piece) + " ";
  return shown;
}

// Checks one text and sequence under every cutting; one stage is reused across all of them, so
// Finish must leave it ready for a new text.
void ExpectStreamedLikeWhole(const Page& page, const std::string& text,
                             const std::vector<Replacement>& pairs, std::mt19937& random) {
  const std::string expected = Whole(text, pairs, page.folding);
  ReplaceSequenceStage sequence(pairs, page.folding);
  for (const auto& pieces : Cuttings(text, random)) {
    SCOPED_TRACE(page.name + " pieces " + Show(pieces));
    ASSERT_EQ(Streamed(sequence, pieces), expected);
  }
}

// About one text in three holds a NUL, seldom more than one, so that most are scanned far.
std::string RandomText(const Page& page, std::size_t tokens, std::mt19937& random) {
  std::string text;
  std::uniform_int_distribution<std::size_t> pick(0, page.alphabet.size() - 1);
  const bool withNul = random() % 3 == 0;
  for (std::size_t i = 0; i < tokens; ++i) {
    const std::string& token = page.alphabet[pick(random)];
    if (token[0] == '\0' && !(withNul && random() % tokens == 0)) continue;
    text += token;
  }
  return text;
}

// count pairs of random texts: each pattern one to extra tokens, each replacement none to
// extra - 1 (one-byte pairs too, which the sequences fold into one table). The pairs' views
// point into texts, so the pairs stay where they were made.
struct RandomPairs {
  RandomPairs(const Page& page, std::size_t count, std::size_t extra, std::mt19937& random) {
    for (std::size_t i = 0; i < 2 * count; ++i)
      texts.push_back(RandomText(page, (i % 2 == 0 ? 1 : 0) + random() % extra, random));
    for (std::size_t i = 0; i < count; ++i) pairs.push_back({texts[2 * i], texts[2 * i + 1]});
  }
  RandomPairs(const RandomPairs&) = delete;
  RandomPairs& operator=(const RandomPairs&) = delete;

  std::vector<std::string> texts;
  std::vector<Replacement> pairs;
};

}  // namespace

TEST(ReplaceStage, ChosenCasesStreamLikeTheWholeText) {
  struct Case {
    std::string text, from, to;
  };
  const std::string nul(1, '\0');
  const std::vector<Case> common = {
      {"aaaa", "aa", "b"},                  // the pattern overlaps itself
      {"aaaaa", "aa", "aaa"},               // the replacement holds the pattern
      {"abababab", "abab", ""},             // empty replacement
      {"abcabd", "abd", "X"},               // a partial match that fails, then one that holds
      {"aabaabaaab", "aabaaab", "!"},
      {"ab" + nul + "ab", "ab", "x"},       // nothing after the NUL is replaced
      {"a" + nul + "a", "a" + nul + "a", "x"},  // a pattern holding a NUL never matches
      {"abc", "", "x"},                     // an empty pattern changes nothing
      {"", "a", "x"},
      {"xxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxxab", "ab", "y"},
  };
  std::mt19937 random(7);
  for (const Page& page : Pages())
    for (const Case& c : common) ExpectStreamedLikeWhole(page, c.text, {{c.from, c.to}}, random);

  // One-byte pairs after a searched one, which they may or may not be made before.
  const std::vector<std::vector<Replacement>> sequences = {
      {{"c", nul}, {"b", "y"}},         // the NUL put in ends the text for the later pair
      {{"ab", "x"}, {"b", "y"}},        // the later pair would break the pattern
      {{"cd", "b"}, {"b", "y"}},        // the later pair changes the replacement
      {{"xd", "e"}, {"b", "x"}},        // the later pair would make the pattern
      {{"ab", "x"}, {"c", "y"}, {"a", "z"}, {"ab", "q"}, {"b", "w"}},  // free to go back
  };
  for (const Page& page : {Pages()[0], Pages()[1]})
    for (const auto& pairs : sequences)
      ExpectStreamedLikeWhole(page, "abcdxbdAB" + nul + "abcd", pairs, random);
  ExpectStreamedLikeWhole(Pages()[1], "aAbB", {{"AB", "-"}, {"b", "a"}}, random);  // case

  // Case and characters of several bytes.
  ExpectStreamedLikeWhole(Pages()[1], "A\xC0" "a\xE0", {{"a\xE0", "-"}}, random);
  ExpectStreamedLikeWhole(Pages()[2], "\xC3\x89t\xC3\xA9 \xC3\xA9T\xC3\x89", {{"\xC3\xA9t\xC3\xA9", "x"}}, random);
  ExpectStreamedLikeWhole(Pages()[2], "\xC3\xC3\x89\xC3", {{"\xC3\xA9", "x"}}, random);  // broken bytes
  // BIG5: "|" and "a" inside a character never match, wherever the pieces are cut.
  const std::string yi = "\xA4\x7C", ka = "\xA4\x61";
  ExpectStreamedLikeWhole(Pages()[3], "x" + yi + "|y" + yi + yi, {{"|", "!"}}, random);
  ExpectStreamedLikeWhole(Pages()[3], "A" + ka + "a" + ka, {{"a", "b"}}, random);
  ExpectStreamedLikeWhole(Pages()[3], yi + yi + "|" + yi, {{yi, "--"}}, random);
  ExpectStreamedLikeWhole(Pages()[3], "aa\xA4", {{"a\xA4", "="}}, random);
}

TEST(ReplaceStage, RandomTextsAndPatternsStreamLikeTheWholeText) {
  std::mt19937 random(20261215);
  for (const Page& page : Pages()) {
    for (int round = 0; round < 400; ++round) {
      const std::size_t length = round % 5 == 0 ? 200 : 20;
      const std::string text = RandomText(page, length, random);
      std::string from = RandomText(page, 1 + random() % 4, random);
      std::string to = RandomText(page, random() % 4, random);
      if (round % 7 == 0) to = from + to;  // the replacement holds the pattern
      ExpectStreamedLikeWhole(page, text, {{from, to}}, random);
      if (HasFatalFailure()) return;
    }
  }
}

TEST(ReplaceStage, RandomSequencesStreamLikeTheWholeText) {
  std::mt19937 random(42);
  for (const Page& page : Pages()) {
    for (int round = 0; round < 200; ++round) {
      const RandomPairs drawn(page, 1 + random() % 4, 3, random);
      ExpectStreamedLikeWhole(page, RandomText(page, 30, random), drawn.pairs, random);
      if (HasFatalFailure()) return;
    }
  }
}

// Long pieces, each changed where it lies, one after another: a match or a partial one at every
// boundary, replacements shorter, as long and longer than their patterns.
TEST(ReplaceStage, LongPiecesChangedInPlaceStreamLikeTheWholeText) {
  std::mt19937 random(64);
  for (const Page& page : Pages()) {
    for (int round = 0; round < 60; ++round) {
      const RandomPairs drawn(page, 1 + random() % 6, 4, random);
      const std::vector<Replacement>& pairs = drawn.pairs;
      const std::string text = RandomText(page, 400 + random() % 400, random);
      std::vector<std::size_t> sizes;
      for (int i = 0; i < 6; ++i) sizes.push_back(64 + random() % 150);
      ReplaceSequenceStage sequence(pairs, page.folding);
      ASSERT_EQ(Streamed(sequence, Cut(text, sizes)), Whole(text, pairs, page.folding))
          << page.name << ", round " << round;
    }
  }
}

// Long sequences, where the bytes of each piece are followed through the pairs and a pattern
// the piece can no longer hold is not searched for: the earlier pairs take bytes away. The skips
// are counted: the bytes alone would come out the same with no skipping at all.
TEST(ReplaceStage, LongSequencesSkipOnlyPatternsThatCannotOccur) {
  std::mt19937 random(16);
  for (const Page& page : Pages()) {
    std::size_t skipped = 0, followed = 0;
    for (int round = 0; round < 40; ++round) {
      const RandomPairs drawn(page, policy::kPatternsWorthFollowing + random() % 24, 3, random);
      const std::vector<Replacement>& pairs = drawn.pairs;
      const std::string text = RandomText(page, 300 + random() % 600, random);
      for (const auto& pieces : Cuttings(text, random)) {
        ReplaceSequenceStage sequence(pairs, page.folding);
        ASSERT_EQ(Streamed(sequence, pieces), Whole(text, pairs, page.folding))
            << page.name << ", round " << round << ", " << pieces.size() << " pieces";
      }
      std::vector<std::size_t> sizes;
      for (int i = 0; i < 6; ++i) sizes.push_back(64 + random() % 150);
      ReplaceSequenceStage sequence(pairs, page.folding);
      ASSERT_EQ(Streamed(sequence, Cut(text, sizes)), Whole(text, pairs, page.folding))
          << page.name << ", round " << round << ", long pieces";
      skipped += sequence.Counters().patternsSkipped + sequence.Counters().groupMembersSkipped;
      followed += sequence.Counters().piecesFollowed;
    }
    // In Big5 a trail byte may be ASCII: no pattern compares bytes there, and none may be
    // skipped. In UTF-8 ASCII patterns compare bytes (none of "a", "A", "b" is the upper case of
    // a longer character), and are skipped where the piece cannot hold them.
    if (page.name == "BIG5") {
      EXPECT_EQ(skipped, 0u) << page.name;
    } else {
      EXPECT_GT(followed, 0u) << page.name;
      EXPECT_GT(skipped, 0u) << page.name;
    }
  }
}

// A byte that a one-byte pair puts into the piece counts for the patterns after it: "x=b" makes
// the "b" that "ab" needs, sixteen searched pairs later, in a piece that held no "b". The
// sixteen patterns of a "q" are skipped, and only they.
TEST(ReplaceStage, ABytePutInByATableIsFollowedThroughALongSequence) {
  std::vector<std::string> absent;
  for (std::size_t i = 0; i < policy::kPatternsWorthFollowing; ++i)
    absent.push_back(std::string("q").append(std::to_string(i)));
  std::vector<Replacement> pairs = {{"x", "b"}};
  for (const std::string& pattern : absent) pairs.push_back({pattern, "-"});
  pairs.push_back({"ab", "Z"});
  const std::string padding(100, '.');
  for (const Page& page : {Pages()[0], Pages()[1]}) {
    ReplaceSequenceStage sequence(pairs, page.folding);
    EXPECT_EQ(Streamed(sequence, {"ax" + padding}), "Z" + padding) << page.name;
    EXPECT_EQ(sequence.Counters().piecesFollowed, 1u) << page.name;
    EXPECT_EQ(sequence.Counters().patternsSkipped + sequence.Counters().groupMembersSkipped,
              absent.size())
        << page.name;
    EXPECT_EQ(sequence.Counters().tablePasses, 1u) << page.name;
  }
}

// Pieces of kilobytes, which the stages copy block by block, replacing as they go: at each block
// type, matches dense and sparse, patterns shorter and longer than the compared words and the
// blocks, replacements empty to several blocks long (the copy's room grows under the scan) and
// longer than the copy takes on.
class BlockCopy : public EachBlockType {};

RUN_AT_EACH_BLOCK_TYPE(BlockCopy);

TEST_P(BlockCopy, LongPiecesStreamLikeTheWholeText) {
  std::mt19937 random(1216);
  for (const Page& page : {Pages()[0], Pages()[1]}) {
    for (int round = 0; round < 120; ++round) {
      // Two or three of the page's characters only, so that patterns match often.
      Page few = page;
      few.alphabet.resize(2 + round % 2);
      const std::string text = RandomText(few, 2000 + random() % 6000, random);
      std::string from = RandomText(few, 1 + random() % (round % 3 == 0 ? 40 : 4), random);
      const std::size_t longest = round % 8 == 0 ? policy::kLongestBlockCopied + 50
                                  : round % 4 == 0 ? 90 : 6;
      const std::string to = std::string(random() % longest, 'x');
      std::vector<std::size_t> sizes;
      for (int i = 0; i < 4; ++i) sizes.push_back(100 + random() % 5000);
      const std::vector<Replacement> pairs = {{from, to}, {"b", "yy"}};
      ReplaceSequenceStage sequence(pairs, page.folding);
      ASSERT_EQ(Streamed(sequence, Cut(text, sizes)), Whole(text, pairs, page.folding))
          << page.name << ", round " << round << ", " << testing::PrintToString(from);
    }
  }
}

// A pattern whose first and last bytes fit nearly everywhere: the block copy gives up once it
// compares too much in vain, and the rest of the piece is searched in linear time.
TEST_P(BlockCopy, APatternThatFitsEverywhereIsSearchedOnWhereTheCopyGaveUp) {
  std::string text(1 << 20, 'a');
  for (std::size_t at = 1000; at < text.size(); at += 70001) text[at] = 'b';
  const std::string from = std::string(30, 'a') + "b" + std::string(30, 'a');
  const std::vector<Replacement> pairs = {{from, "<>"}};
  ReplaceSequenceStage sequence(pairs, nullptr);
  EXPECT_EQ(Streamed(sequence, Cut(text, {300000})), Whole(text, pairs, nullptr));
  // Each long piece starts with the block copy, which gives up on it for the Two-Way search.
  const PathCounters counters = sequence.Counters();
  EXPECT_GE(counters.blockCopies, 1u);
  EXPECT_GE(counters.twoWayHandOvers, counters.blockCopies);
  EXPECT_EQ(counters.replacements, (text.size() - 1000 + 70000) / 70001);
}

// Patterns of exactly one and two blocks (16 and 32 bytes) and more, among near-misses that fit
// the first, middle and last bytes and differ at one other byte each: the copy compares the rest
// whole, its last block included, and replaces only the true matches.
TEST_P(BlockCopy, APatternOfWholeBlocksReplacesOnlyTrueMatches) {
  for (const std::size_t length : {16, 32, 64}) {
    std::string pattern(length, 'k');
    pattern.front() = '<';
    pattern[length / 2] = '|';
    pattern.back() = '>';
    std::string text = pattern, expected = "=";
    for (std::size_t at = 1; at + 1 < length; ++at) {
      if (at == length / 2) continue;
      std::string nearMiss = pattern;
      nearMiss[at] = 'x';
      text += "." + nearMiss;
      expected += "." + nearMiss;
    }
    text += "." + pattern + std::string(300, '.');
    expected += ".=" + std::string(300, '.');
    const std::vector<Replacement> pairs = {{pattern, "="}};
    ReplaceSequenceStage sequence(pairs, nullptr);
    EXPECT_EQ(Streamed(sequence, {text}), expected) << "pattern of " << length << " bytes";
  }
}

// Only what could still begin a match waits for the next piece.
TEST(ReplaceStage, HoldsBackOnlyABeginningMatch) {
  struct Case {
    const Page& page;
    std::string from;
    std::vector<std::string> pieces;
    std::string settled;  // the output before Finish
  };
  const std::vector<Case> cases = {
      {Pages()[0], "abc", {"xxab"}, "xx"},
      {Pages()[0], "abc", {"xxa", "bz"}, "xxabz"},
      {Pages()[0], "abc", {"xxa", "bc", "a"}, "xx-"},
      {Pages()[0], "aab", {"aaaa"}, "aa"},
      {Pages()[1], "AB", {"xa"}, "x"},
      {Pages()[0], "abc", {std::string("xa\0", 3), "b"}, std::string("xa\0b", 4)},
      // A lead byte at the end of a piece waits for its trail byte.
      {Pages()[3], "|", {"x\xA4"}, "x"},
      {Pages()[3], "|", {"x\xA4", "|"}, "x\xA4|"},
      {Pages()[2], "\xC3\xA9", {"x\xC3"}, "x"},
  };
  for (const Case& c : cases) {
    const Replacement pair{c.from, "-"};
    ReplaceSequenceStage stage({&pair, 1}, c.page.folding);
    EXPECT_EQ(Settled(stage, c.pieces), c.settled) << c.page.name << " " << Show(c.pieces);
  }
}

// Byte by byte over a megabyte, with a pattern that nearly matches everywhere: the stage must
// not go over the kept bytes again for every byte, or this takes minutes instead of a moment.
TEST(ReplaceStage, OneBytePiecesOverALongTextStayLinear) {
  const std::string text(1 << 20, 'a');
  struct Case {
    const Page& page;
    std::string from;
  };
  const std::vector<Case> cases = {
      {Pages()[0], std::string(2000, 'a') + "b"},
      {Pages()[1], std::string(2000, 'A') + "b"},
      {Pages()[2], std::string(8, 'A') + "b"},
  };
  for (const Case& c : cases) {
    const Replacement pair{c.from, "x"};
    ReplaceSequenceStage stage({&pair, 1}, c.page.folding);
    std::string out;
    Piece given;
    for (char byte : text) {
      stage.Take(std::string_view(&byte, 1), given);
      out.append(given.bytes);
    }
    stage.Finish(given);
    EXPECT_EQ(out.append(given.bytes), text) << c.page.name;
  }
}
