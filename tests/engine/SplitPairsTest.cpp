// The pairs cut into runs of about equal work: as many runs as the work pays for and the caller
// allows, each a share of it, the first one less what it does besides its pairs.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "engine/SplitPairs.h"

namespace {

struct Pairs {
  std::vector<std::string> texts;  // the replacements' bytes, which they view
  std::vector<engine::Replacement> replacements;
};

// Pairs "p00=x", "p01=x", ...: none changes another's pattern.
Pairs Searched(int count) {
  Pairs pairs;
  pairs.texts.reserve(static_cast<std::size_t>(count));
  for (int i = 0; i < count; ++i) {
    // Appended rather than "p" + ...: GCC 12 warns, wrongly, of an overlapping copy there.
    std::string text = "p";
    text += std::to_string(10 + i);
    pairs.texts.push_back(text);
  }
  for (const std::string& text : pairs.texts) pairs.replacements.push_back({text, "x"});
  return pairs;
}

}  // namespace

TEST(SplitPairs, CutsWhereEachRunGetsItsShareOfTheWork) {
  struct Case {
    const char* name;
    int pairs;
    bool shareScans;
    std::size_t runsAtMost;
    engine::RunsBesides besides;
    std::vector<std::size_t> cuts;
  };
  const Case cases[] = {
      {"a scan each, four runs of three", 12, false, 4, {}, {3, 6, 9}},
      {"one run allowed", 12, false, 1, {}, {}},
      {"too little work for a second run", 3, false, 4, {}, {}},
      {"work for three runs only", 6, false, 4, {}, {2, 4}},
      {"pairs that share one scan stay one run", 12, true, 4, {}, {}},
      {"the first run with work of its own besides", 12, false, 4, {30, 0}, {1, 5, 9}},
      {"the last run with work of its own besides", 12, false, 2, {0, 40}, {8}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Pairs pairs = Searched(c.pairs);
    EXPECT_EQ(engine::SplitPairs(pairs.replacements, nullptr, c.shareScans, c.runsAtMost,
                                 c.besides),
              c.cuts);
  }
}

// Over a sample of the text, a pair that matches at every few bytes weighs what it makes: it
// gets a run of its own, where by their stages alone the pairs share the runs evenly.
TEST(SplitPairs, APairThatMatchesOftenInTheSampleGetsARunOfItsOwn) {
  const Pairs pairs = Searched(12);
  std::string sample;
  while (sample.size() < engine::policy::kSampleAtMost) sample += "p10 p11 . ";
  EXPECT_EQ(engine::SplitPairs(pairs.replacements, nullptr, false, 4),
            (std::vector<std::size_t>{3, 6, 9}));
  const std::vector<std::size_t> cuts =
      engine::SplitPairs(pairs.replacements, nullptr, false, 4, {}, sample);
  ASSERT_FALSE(cuts.empty());
  EXPECT_EQ(cuts.front(), 1u) << "p10 shares its run";
  EXPECT_EQ(cuts.size(), 3u);
  // Too short a sample says nothing more than the stages.
  EXPECT_EQ(engine::SplitPairs(pairs.replacements, nullptr, false, 4, {},
                               sample.substr(0, engine::policy::kSampleAtLeast - 1)),
            (std::vector<std::size_t>{3, 6, 9}));
}
