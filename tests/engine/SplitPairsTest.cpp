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
  for (int i = 0; i < count; ++i) pairs.texts.push_back("p" + std::to_string(10 + i));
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
