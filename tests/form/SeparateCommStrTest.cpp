/*
 * Checks how a command string is cut into the pair table: at "|" into elements, and each element
 * at its first "=" into a left and a right string. FilledSlots starts a form with the string, runs
 * the split and reads the table back as Slot values, which the tests compare with results written
 * out by hand.
 */
#include <gtest/gtest.h>

#include "tests/support/FormFixture.h"

namespace {

struct Slot { int index; std::string left, right; };

// Runs the split on a fresh form and returns every slot that is not empty.
std::vector<Slot> FilledSlots(const std::string& commStr) {
  InProcessRun run(commStr);
  run.Start();
  auto f = run.Fields();
  f.SeparateCommStr();
  std::vector<Slot> filled;
  // The bound is inclusive. The index is stored because empty slots are skipped: "a=b||c=d" yields
  // two entries, with indexes 0 and 2.
  for (int i = 0; i <= MaxPair; ++i) {
    const Str_Pair& p = f.Run().StrPairs[static_cast<std::size_t>(i)];
    if (!p.pLeftStr.empty() || !p.pRightStr.empty()) filled.push_back({i, p.pLeftStr, p.pRightStr});
  }
  return filled;
}

bool operator==(const Slot& a, const Slot& b) {
  return a.index == b.index && a.left == b.left && a.right == b.right;
}
void PrintTo(const Slot& s, std::ostream* os) {
  *os << s.index << ":" << s.left << "/" << s.right;
}

}  // namespace

TEST(SeparateCommStr, OneSlotPerElement) {
  struct Case { std::string commStr; std::vector<Slot> slots; };
  // One "=" at the end of an element is dropped, so "a=b=" gives "b" while "a=b==" keeps "b=".
  const Case cases[] = {
      {"abc=xyz|def=uvw", {{0, "abc", "xyz"}, {1, "def", "uvw"}}},
      {"a=b=c", {{0, "a", "b=c"}}},
      {"a==b", {{0, "a", "=b"}}},
      {"a==", {{0, "a", ""}}},
      {"a=b==", {{0, "a", "b="}}},
      {"a=b=", {{0, "a", "b"}}},
      {"=b", {{0, "", "b"}}},
      {"==", {}},                       // both strings empty
      {"a=", {}},
      {"abc", {}},
      {"=", {}},
      {"a=b||c=d", {{0, "a", "b"}, {2, "c", "d"}}},   // an empty element keeps its slot
      {"a=b|", {{0, "a", "b"}}},
      {"|a=b", {{1, "a", "b"}}},
      {"x|y=z", {{1, "y", "z"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(FilledSlots(c.commStr), c.slots) << c.commStr;
}

TEST(SeparateCommStr, TheTableHolds101ElementsAndNothingBeyond) {
  std::string commStr;
  // Elements 0 to 104 are four more than the table takes, so k101 to k104 must vanish without
  // disturbing slot 100.
  for (int i = 0; i < 105; ++i) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about a chain of + on temporaries.
    const std::string n = std::to_string(i);
    commStr.append("k").append(n).append("=v").append(n).append("|");
  }
  const auto slots = FilledSlots(commStr);
  ASSERT_EQ(slots.size(), 101u);
  EXPECT_EQ(slots.front(), (Slot{0, "k0", "v0"}));
  EXPECT_EQ(slots.back(), (Slot{100, "k100", "v100"}));
}
