#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>

#include "platform/CodePage.h"
#include "platform/CommandLine.h"

using platform::SplitCommandLine;
using V = std::vector<std::string>;
using W = std::vector<std::u16string>;

namespace {

struct SplitCase { std::string line; V expected; };

// The rule's cases, in bytes that are the same characters in Windows-1252 and as UTF-16 units.
const std::vector<SplitCase>& RuleCases() {
  static const std::vector<SplitCase> cases = {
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
  return cases;
}

// Each byte as the UTF-16 unit of the same number: Windows-1252's characters below 0x80 and
// from 0xA0 on are the Unicode characters of that number.
std::u16string Widened(const std::string& bytes) {
  std::u16string wide;
  for (const char c : bytes) wide += static_cast<char16_t>(static_cast<unsigned char>(c));
  return wide;
}

W Widened(const V& args) {
  W wide;
  for (const std::string& arg : args) wide.push_back(Widened(arg));
  return wide;
}

W SplitWide(std::u16string_view line) { return platform::SplitWideCommandLine(line); }

}  // namespace

TEST(SplitCommandLine, SpacesQuotesAndNoEscapes) {
  for (const auto& c : RuleCases()) EXPECT_EQ(SplitCommandLine(c.line), c.expected) << c.line;
}

TEST(SplitWideCommandLine, TheSameRuleOverUtf16Units) {
  for (const auto& c : RuleCases())
    EXPECT_EQ(SplitWide(Widened(c.line)), Widened(c.expected)) << c.line;
}

TEST(SplitWideCommandLine, CharactersBeyondTheAsciiQuoteAndSeparatorsAreText) {
  // Only the ASCII quote groups and only the codes 1 to 32 separate: a full-width quote, an
  // ideographic or no-break space and the characters a code page might map onto "|" or "=" stay
  // in the argument as they are, and a surrogate pair is never split.
  struct Case { std::string name; std::u16string line; W expected; };
  const Case cases[] = {
      {"full-width quote", u"prog \uFF02a b\uFF02", {u"prog", u"\uFF02a", u"b\uFF02"}},
      {"full-width quote inside quotes", u"prog \"a\uFF02 b\"", {u"prog", u"a\uFF02 b"}},
      {"full-width signs", u"prog a\uFF1DA\uFF5Cx=X", {u"prog", u"a\uFF1DA\uFF5Cx=X"}},
      {"ideographic and no-break spaces", u"prog a\u3000b\u00A0c", {u"prog", u"a\u3000b\u00A0c"}},
      {"code 127 and 0x85", u"prog a\u007Fb\u0085c", {u"prog", u"a\u007Fb\u0085c"}},
      {"a surrogate pair", u"prog \U0001D11E=\"x \U0001F600\"",
       {u"prog", u"\U0001D11E=x \U0001F600"}},
      {"a lone surrogate", u"prog a\xD800 b", {u"prog", u"a\xD800", u"b"}},
      {"units whose low byte is a quote or a space", u"prog \u0122\u0120x", {u"prog", u"\u0122\u0120x"}},
      {"ends at a NUL", std::u16string(u"prog a\0b c", 10), {u"prog", u"a"}},
  };
  for (const auto& c : cases) EXPECT_EQ(SplitWide(c.line), c.expected) << c.name;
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
