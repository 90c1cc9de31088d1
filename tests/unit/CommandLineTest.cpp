#include <gtest/gtest.h>

#include "platform/CommandLine.h"

using platform::SplitCommandLine;
using V = std::vector<std::string>;

TEST(SplitCommandLine, SpacesQuotesAndNoEscapes) {
  struct Case { std::string line; V expected; };
  const Case cases[] = {
      {"prog a=b", {"prog", "a=b"}},
      {"  prog   a  b ", {"prog", "a", "b"}},
      {"prog \"a b|c=d\" x", {"prog", "a b|c=d", "x"}},     // quoted spaces belong to it
      {"prog a b=c", {"prog", "a", "b=c"}},                 // an unquoted space ends it
      {"prog \"\"", {"prog"}},                               // "" alone is no argument
      {"prog \"\" x", {"prog", "x"}},
      {"prog \"\"\"\"x", {"prog", "x"}},
      {"prog a\"\"b", {"prog", "ab"}},
      {"prog \"a\"b\"c d\"", {"prog", "abc d"}},            // stretches join up
      {"prog a\\\"b c\"", {"prog", "a\\b c"}},              // a backslash is ordinary
      {"prog \"open to the end", {"prog", "open to the end"}},
      {"prog\ta\x01" "b\x1f" "c", {"prog", "a", "b", "c"}},  // codes 1 to 32 separate
      {"\"C:\\Program Files\\Q.exe\" ::SP=x", {"C:\\Program Files\\Q.exe", "::SP=x"}},
      {"prog \xE9=\xC9", {"prog", "\xE9=\xC9"}},
      {"", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.line;
}
