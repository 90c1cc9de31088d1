// What the status says of a run that ran out of memory: the text is read and written in pieces,
// so the words name the pair that makes the most of each byte, where one grows the text much,
// and not the text's size.
#include <gtest/gtest.h>

#include <new>
#include <stdexcept>
#include <string>
#include <vector>

#include "app/RunFiles.h"
#include "tests/support/TempFolder.h"

namespace {

scrub::PairTable Pairs(const std::vector<std::pair<std::string, std::string>>& pairs) {
  scrub::PairTable table{};
  for (std::size_t i = 0; i < pairs.size(); ++i) {
    table[i].pLeftStr = pairs[i].first;
    table[i].pRightStr = pairs[i].second;
  }
  return table;
}

}  // namespace

TEST(FailureText, MemoryRunOutNamesTheGrowingPairNotTheText) {
  TempFolder folder;
  app::RunFiles files;
  files.InFile = folder.File("RawData.txt");
  WriteFileBytes(files.InFile, std::string(20, 'a'));
  const std::string scrubbed =
      "There was not enough memory to scrub \"" + files.InFile + "\" (20 bytes)";
  struct Case {
    const char* why;
    std::vector<std::pair<std::string, std::string>> pairs;
    std::string expected;
  };
  const std::vector<Case> cases = {
      {"no pair grows the text", {{"ab", "c"}, {"x", "y"}},
       scrubbed + ". Free memory, then try again."},
      {"the pair that grows most is named",
       {{"x", "yy"}, {"a", std::string(10000, 'b')}, {"ab", std::string(300, 'c')}},
       scrubbed + ": the pair \"a\" makes 10000 bytes of every 1. Shorten its replacement or "
                  "free memory, then try again."},
      {"a long search text on one line, cut short",
       {{"line\r\nbreak and a search text longer than a line", std::string(200, 'z')}},
       scrubbed + ": the pair \"line  break and a search...\" makes 200 bytes of every 48. "
                  "Shorten its replacement or free memory, then try again."},
  };
  for (const Case& c : cases)
    EXPECT_EQ(app::FailureText(std::bad_alloc(), files, Pairs(c.pairs)), c.expected) << c.why;
  // Any other error is its own words, on one line.
  EXPECT_EQ(app::FailureText(std::runtime_error("disk\nfull"), files, Pairs({})), "disk full");
}
