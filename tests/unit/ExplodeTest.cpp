/*
 * Runs a table of texts through Explode under Windows-1252 and compares the whole list of
 * elements, so a missing or extra empty element fails the case.
 */
#include <gtest/gtest.h>

#include "scrub/StringsOps.h"
#include "platform/CodePage.h"

using namespace scrub;

using StringsOps::Explode;
using V = std::vector<std::string>;

TEST(Explode, CutsAtEachSeparator) {
  struct Case { std::string sep, s; int limit; V expected; };
  // A limit above 0 caps the number of elements, and the last keeps the rest uncut; 0 sets no cap,
  // and -1 gives no elements. The NUL case passes its length, since a plain literal would end at
  // the NUL.
  const Case cases[] = {
      {"|", "", 0, {}},
      {"|", "abc", 0, {"abc"}},
      {"|", "a|b", 0, {"a", "b"}},
      {"|", "a||b", 0, {"a", "", "b"}},
      {"|", "|a", 0, {"", "a"}},
      {"|", "|", 0, {""}},
      {"|", "||", 0, {"", ""}},
      {"|", "a|", 0, {"a"}},                 // a single trailing separator gives no element
      {"|", "a||", 0, {"a", ""}},
      {"|", "a|b", -1, {}},
      {"", "a|b", 0, {"a|b"}},
      {"", "a|b", 3, {"a|b"}},
      {"=", "a=b=c", 2, {"a", "b=c"}},
      {"=", "a=b=c", 1, {"a=b=c"}},
      {"=", "a=b=c", 0, {"a", "b", "c"}},
      {"=", "a=b=c", 3, {"a", "b", "c"}},
      {"=", "a=b=", 2, {"a", "b="}},         // the rest keeps its trailing separator
      {"aa", "aaa", 0, {"", "a"}},           // occurrences do not overlap
      {"|", std::string("a|b\0|c", 6), 0, {"a", "b"}},  // read up to a NUL
  };
  for (const auto& c : cases)
    EXPECT_EQ(Explode(c.sep, c.s, c.limit, platform::CodePage::Windows1252()), c.expected)
        << "'" << c.s << "' by '" << c.sep << "' limit " << c.limit;
}
