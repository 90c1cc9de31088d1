/*
 * Checks the byte-string helpers one by one: search, replacement, lower case, trimming and reading
 * integers. The tests share no state, and most run a table of cases whose failure message shows
 * the input.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/Strings.h"

using namespace platform;

TEST(Pos, FindsFirstOccurrenceOneBasedOrZero) {
  // Zero can mean "not found" because positions start at 1: "cd" lies at offset 2 of "abcd" and
  // gives 3. An empty search text also counts as not found.
  struct Case { std::string sub, s; TextPos expected; };
  const Case cases[] = {
      {"b", "abcb", 2}, {"x", "abc", 0},   {"", "abc", 0},    {"a", "", 0},
      {"cd", "abcd", 3}, {"cde", "abcd", 0},
      {"C", "abc", 0},                                    // bytes compare exactly
      {"::", std::string("a\0::b", 5), 3},              // a NUL is a byte like any other
  };
  for (const auto& c : cases) EXPECT_EQ(Pos(c.sub, c.s), c.expected) << c.sub << " in " << c.s;
}

TEST(StringReplace, ReplacesLeftToRightWithoutOverlapOrRescan) {
  struct Case { std::string s, oldPat, newPat; std::string expected; };
  // Unlike Pos, replacement ends at the first NUL and keeps what follows as it was: of the seven
  // bytes in the "::0" case, the first three go and the last four stay.
  const Case cases[] = {
      {"xay", "a", "b", "xby"},
      {"aaa", "aa", "b", "ba"},           // occurrences do not overlap
      {"aXa", "a", "aa", "aaXaa"},        // inserted text is not scanned again
      {"abc", "abcd", "x", "abc"},        // pattern longer than the text
      {"abc", "c", "", "ab"},             // match at the very end, shrinking
      {"abc", "", "x", "abc"},            // an empty pattern changes nothing
      {"", "a", "b", ""},
      {"AbA", "a", "x", "AbA"},           // bytes compare exactly
      {"\xE9\xC9", "\xE9", "x", "x\xC9"},
      {std::string("a\0a", 3), "a", "b", std::string("b\0a", 3)},   // stops at NUL
      {std::string("::0\0::0", 7), "::0", "", std::string("\0::0", 4)},
      {"ab", std::string("a\0", 2), "x", "ab"},   // a pattern with a NUL never matches
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringReplace(c.s, c.oldPat, c.newPat), c.expected)
        << c.s << " / " << c.oldPat << " / " << c.newPat;
}

TEST(LowerCase, ChangesOnlyAsciiLetters) {
  // The four signs are the ASCII neighbours of A to Z and a to z, so a range one too wide would
  // show.
  EXPECT_EQ(LowerCase("ABC xyz \xC4\xC9 @[`{"), "abc xyz \xC4\xC9 @[`{");
}

TEST(Trim, RemovesControlCharactersAndBlanksAtBothEnds) {
  EXPECT_EQ(Trim(std::string("\t\r\n /a b/ \x01\0", 12)), "/a b/");
  EXPECT_EQ(Trim("   "), "");
}

TEST(StrToInt, ReadsSigned32BitIntegers) {
  struct Case { std::string text; std::int32_t expected; };
  // A leading blank or plus sign is accepted, and "$" or "0x" marks hexadecimal: "$FF" is 15 * 16
  // + 15 = 255. The last two cases are the ends of the 32-bit range.
  const Case cases[] = {{"12", 12},   {"-5", -5},   {" +7", 7},  {"007", 7},
                        {"$FF", 255}, {"0x10", 16}, {"2147483647", 2147483647},
                        {"-2147483648", INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.expected) << c.text;
}

TEST(StrToInt, RejectsTextThatIsNotAnIntegerNamingIt) {
  for (std::string text : {"", "abc", "12a", "1 ", "-", "$", "2147483648", "-2147483649",
                           "99999999999999999999999", "1.5"}) {
    // ADD_FAILURE is reached only when nothing was thrown. An exception of another type passes
    // this handler and fails the test as well.
    try {
      StrToInt(text);
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
  }
}
