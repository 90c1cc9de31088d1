#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "platform/CodePage.h"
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

TEST(SplitCommandLine, StepsByCharactersOfTheSystemCodePage) {
  // In a double-byte code page the second byte of a character is never a quote or a separator,
  // whatever its value; in a single-byte one the same bytes are two characters.
  struct Case { std::string line; V big5, windows1252; };
  const Case cases[] = {
      {"prog \xA4\"x y\"", {"prog", "\xA4\"x", "y"}, {"prog", "\xA4x y"}},
      {"prog \"\xA4\" x\"", {"prog", "\xA4\" x"}, {"prog", "\xA4", "x"}},
  };
  setenv("LOCPATH", QUILLOMAR_TEST_LOCPATH, 1);
  const std::unique_ptr<platform::CodePage> big5 = platform::CodePage::FromLocale("zh_TW.BIG5");
  struct Restore {
    ~Restore() { platform::CodePage::SetSystemForTesting(&platform::CodePage::Windows1252()); }
  } restore;
  for (const auto& c : cases) {
    platform::CodePage::SetSystemForTesting(big5.get());
    EXPECT_EQ(SplitCommandLine(c.line), c.big5) << c.line;
    platform::CodePage::SetSystemForTesting(&platform::CodePage::Windows1252());
    EXPECT_EQ(SplitCommandLine(c.line), c.windows1252) << c.line;
  }
}
