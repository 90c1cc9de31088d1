// Which pairs the replacement sequence makes in one scan, as a table of pairs that may and may
// not share it, each checked by the sequence's counters and by its bytes against the pairs made
// one after the other over a text where the difference would show.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

#include "engine/ReplaceSequence.h"
#include "platform/CodePage.h"
#include "tests/support/PlainText.h"
#include "tests/support/StreamedStage.h"

using namespace engine;

namespace {

enum class Compared { Exactly, IgnoringCase, IgnoringCaseInUtf8 };

struct SharingCase {
  const char* why;
  std::vector<std::pair<std::string, std::string>> pairs;  // held here: the views point in
  Compared compared;
  std::size_t sharing;  // pairs made in the scan of one before them
  std::string text;
};

const CaseFolding* Folding(Compared compared) {
  static const std::unique_ptr<platform::CodePage> utf8 = platform::CodePage::FromNumber(65001);
  switch (compared) {
    case Compared::Exactly: return nullptr;
    case Compared::IgnoringCase: return &platform::CodePage::Windows1252();
    case Compared::IgnoringCaseInUtf8: return utf8.get();
  }
  return nullptr;
}

std::vector<std::string> InPieces(const std::string& text, std::size_t size) {
  std::vector<std::string> pieces;
  for (std::size_t at = 0; at < text.size(); at += size) pieces.push_back(text.substr(at, size));
  return pieces;
}

}  // namespace

TEST(SharedPass, PairsShareAScanOnlyWhereTheSequenceCannotTell) {
  using namespace std::string_literals;
  const std::vector<SharingCase> cases = {
      {"different words", {{"cat", "dog"}, {"sun", "moon"}},
       Compared::Exactly, 1, "a sun cat, a cat in sun"},
      // "re" before a "dog" put in makes a "red".
      {"a replacement that ends where a pattern begins", {{"cat", "dog"}, {"red", "blue"}},
       Compared::Exactly, 0, "a recat"},
      {"a replacement that makes a later pattern", {{"ab", "xy"}, {"yz", "Q"}},
       Compared::Exactly, 0, "abz abz"},
      {"a pattern in a replacement", {{"ab", "xyz"}, {"y", "QQ"}}, Compared::Exactly, 0, "ab y ab"},
      {"a removal that joins a later pattern", {{"b", ""}, {"ac", "Q"}},
       Compared::Exactly, 0, "abc abc"},
      {"a removal before a one-byte pattern", {{"ab", ""}, {"c", "QQ"}},
       Compared::Exactly, 1, "abc cab"},
      {"overlapping patterns", {{"abc", "1"}, {"cd", "2"}}, Compared::Exactly, 0, "abcd cd abc"},
      {"a pattern within another", {{"abc", "1"}, {"b", "22"}}, Compared::Exactly, 0, "abc b"},
      {"the same pattern twice", {{"ab", "x"}, {"ab", "y"}}, Compared::Exactly, 0, "ab ab"},
      {"a NUL written", {{"ab", "x\0y"s}, {"cd", "Q"}}, Compared::Exactly, 0, "ab cd ab"},
      {"a NUL written by the last", {{"cd", "Q"}, {"ab", "x\0y"s}},
       Compared::Exactly, 1, "ab cd ab cd"},
      {"case folding joins two patterns", {{"AB", "x"}, {"bc", "y"}},
       Compared::IgnoringCase, 0, "aBc ABC"},
      {"the same two with case", {{"AB", "x"}, {"bc", "y"}}, Compared::Exactly, 1, "aBc ABC bc"},
      {"case folding makes a later pattern", {{"ab", "CX"}, {"cx", "Q"}},
       Compared::IgnoringCase, 0, "ab cx AB"},
      {"the same with case", {{"ab", "CX"}, {"cx", "Q"}}, Compared::Exactly, 1, "ab cx AB"},
      // In UTF-8 the dotless i has the upper case I and the long s the upper case S: an ASCII
      // pattern is looked for in each of its spellings, which share its scan.
      {"the spellings of one pair", {{"is", "X"}}, Compared::IgnoringCaseInUtf8, 0,
       "is \xC4\xB1s i\xC5\xBF \xC4\xB1\xC5\xBF IS \xC4\xB1"},
      {"a spelled pair shares a scan", {{"cow", "dog"}, {"this", "T"}},
       Compared::IgnoringCaseInUtf8,
       1, "th\xC4\xB1s cow THIS t\xC4\xB1\xC5\xBF"},
      {"a replacement that makes a dotless i", {{"ab", "\xC4"}, {"is", "Q"}},
       Compared::IgnoringCaseInUtf8, 0, "ab\xB1s is"},
      {"spellings that overlap one another", {{"ii", "X"}}, Compared::IgnoringCaseInUtf8, 0,
       "\xC4\xB1ii i\xC4\xB1i"},
      {"a one-byte pair of a letter with a longer spelling", {{"s", "z"}, {"a", "b"}},
       Compared::IgnoringCaseInUtf8, 0, "\xC5\xBF s S a A"},
  };
  for (const SharingCase& c : cases) {
    const CaseFolding* folding = Folding(c.compared);
    std::vector<Replacement> pairs;
    for (const auto& [from, to] : c.pairs) pairs.push_back({from, to});
    const std::string expected = plain::ReplaceSequence(c.text, pairs, folding);
    for (const std::size_t size : {std::size_t{1}, std::size_t{3}, c.text.size()}) {
      ReplaceSequenceStage sequence(pairs, folding);
      EXPECT_EQ(testing_support::Streamed(sequence, InPieces(c.text, size)), expected)
          << c.why << ", pieces of " << size;
      EXPECT_EQ(sequence.Counters().pairsSharingAPass, c.sharing) << c.why;
      // ASCII patterns go by their spellings, not character by character.
      EXPECT_EQ(sequence.Counters().piecesByCharacter, 0u) << c.why;
    }
  }
}

// Sixteen pairs at most share a scan; the next one starts a group of its own. Each occurrence is
// made by the scan of its group, in a text long enough for the block scans.
TEST(SharedPass, AGroupHoldsSixteenPairsAndScansEachPieceOnce) {
  std::vector<std::string> words;
  for (int i = 0; i < 20; ++i) words.push_back(std::string(1, static_cast<char>('A' + i)) + "q");
  std::vector<Replacement> pairs;
  for (const std::string& word : words) pairs.push_back({word, "-"});
  std::string text;
  for (int round = 0; round < 40; ++round)
    for (const std::string& word : words) text += word + " . ";
  ReplaceSequenceStage sequence(pairs, nullptr);
  ASSERT_EQ(testing_support::Streamed(sequence, InPieces(text, 700)),
            plain::ReplaceSequence(text, pairs, nullptr));
  const PathCounters counters = sequence.Counters();
  EXPECT_EQ(counters.pairsSharingAPass, policy::kGroupMembersAtMost - 1 + 3);
  EXPECT_EQ(counters.replacements, 40u * words.size());
  // Two groups, each scanning every piece once.
  EXPECT_EQ(counters.groupScans, 2 * InPieces(text, 700).size());
  ASSERT_EQ(sequence.Stages().size(), 2u);
}

// A pair that makes ten thousand bytes of one, and one after it that doubles those: the sequence
// hands on what they make in pieces no longer than about policy::kLargestPieceMade, whatever the
// piece it was given, so that memory stays bounded by the piece and not by the growth.
TEST(SequenceMemory, WhatGrowingPairsMakeIsHandedOnInBoundedPieces) {
  const std::string many(10000, 'b');
  const std::vector<Replacement> pairs = {{"a", many}, {"b", "cc"}};
  const std::string text(10000, 'a');
  ReplaceSequenceStage sequence(pairs, nullptr);
  std::size_t total = 0, largest = 0, cs = 0;
  const ReplaceSequenceStage::Downstream count = [&](std::string_view part) {
    total += part.size();
    largest = std::max(largest, part.size());
    cs += static_cast<std::size_t>(std::count(part.begin(), part.end(), 'c'));
  };
  sequence.TakeThen(text, count);
  sequence.FinishThen(count);
  EXPECT_EQ(total, text.size() * many.size() * 2);
  EXPECT_EQ(cs, total);
  EXPECT_LE(largest, policy::kLargestPieceMade + 2 * many.size());
  EXPECT_GT(sequence.Counters().piecesCut, 0u);
}

// A stage given its piece in parts, with a table after it that changes a byte its pattern
// needs: the later stages run between the parts, and what they change must not make the stage
// skip its pattern in the parts still to come.
TEST(SequenceMemory, APieceGivenInPartsIsSearchedInEachPart) {
  std::vector<std::string> absent;
  for (std::size_t i = 0; i < policy::kPatternsWorthFollowing; ++i) {
    std::string pattern = "Z";
    pattern += std::to_string(i);
    absent.push_back(pattern);
  }
  std::vector<Replacement> pairs;
  for (const std::string& pattern : absent) pairs.push_back({pattern, "-"});
  pairs.push_back({"q", "QQ"});  // twice as long: given in parts
  pairs.push_back({"q", "w"});   // a table after it, which takes every q away
  const std::string text = std::string(3 * policy::kLargestPieceMade / 4, '.') + "q" +
                           std::string(policy::kLargestPieceMade / 4, '.') + "q";
  ReplaceSequenceStage sequence(pairs, nullptr);
  std::string out;
  sequence.TakeThen(text, [&](std::string_view part) { out.append(part); });
  sequence.FinishThen([&](std::string_view part) { out.append(part); });
  EXPECT_EQ(out, plain::ReplaceSequence(text, pairs, nullptr));
  EXPECT_GT(sequence.Counters().piecesCut, 0u);
}
