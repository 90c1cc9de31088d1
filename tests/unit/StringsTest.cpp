/*
 * Pins down the byte-string helpers with tables of inputs and results: positions count from 1 with
 * 0 for "not found", starts before the text are moved to 1, and bad integers throw. The tests that
 * ignore case rely on the process-wide code page, which the test entry sets to Windows-1252; a
 * test that changes it must put it back.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "platform/Strings.h"

using namespace platform;

TEST(Pos, FindsFirstOccurrenceOneBasedOrZero) {
  struct Case { std::string sub, s; TextPos offset, expected; };
  // Results count from the start of the text, not from the offset: searching "abcb" for "b" from 3
  // gives 4, and from 5, past the end, gives 0.
  const Case cases[] = {
      {"b", "abcb", 1, 2},   {"b", "abcb", 3, 4},  {"b", "abcb", 5, 0}, {"x", "abc", 1, 0},
      {"", "abc", 1, 0},     {"a", "", 1, 0},      {"cd", "abcd", 1, 3}, {"cde", "abcd", 1, 0},
      {"a", "abc", 0, 1},    {"a", "abc", -7, 1},  // an offset before the text starts at 1
      {"C", "abc", 1, 0},                          // bytes compare exactly
  };
  for (const auto& c : cases) {
    EXPECT_EQ(PosEx(c.sub, c.s, c.offset), c.expected) << c.sub << " in " << c.s << " @" << c.offset;
    // Pos takes no offset, so it can only be held against the rows that start at 1.
    if (c.offset == 1) {
      EXPECT_EQ(Pos(c.sub, c.s), c.expected);
    }
  }
}

TEST(StringReplace, ReplacesLeftToRightWithoutOverlapOrRescan) {
  struct Case { std::string s, oldPat, newPat; bool ignoreCase; std::string expected; };
  // In "aaa" the first two letters become "b" and the scan goes on at the third, which is too
  // short for "aa": "ba". Text from a NUL on is copied unchanged, so "a\0a" keeps its three bytes.
  const Case cases[] = {
      {"xay", "a", "b", false, "xby"},
      {"aaa", "aa", "b", false, "ba"},           // occurrences do not overlap
      {"aXa", "a", "aa", false, "aaXaa"},        // inserted text is not scanned again
      {"abc", "abcd", "x", false, "abc"},        // pattern longer than the text
      {"abc", "c", "", false, "ab"},             // match at the very end, shrinking
      {"abc", "", "x", false, "abc"},            // an empty pattern changes nothing
      {"", "a", "b", false, ""},
      {"AbA", "a", "x", false, "AbA"},           // case-sensitive by default
      {"AbA", "a", "x", true, "xbx"},
      {"ABc", "b", "-", true, "A-c"},            // unchanged characters keep their case
      {"Hello World", "WORLD", "Earth", true, "Hello Earth"},
      {std::string("a\0a", 3), "a", "b", false, std::string("b\0a", 3)},   // stops at NUL
      {std::string("a\0a", 3), "a", "b", true, std::string("b\0a", 3)},
      {"ab", std::string("a\0", 2), "x", false, "ab"},   // a pattern with a NUL never matches
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringReplace(c.s, c.oldPat, c.newPat,
                            c.ignoreCase ? TReplaceFlags::rfReplaceAllIgnoreCase
                                         : TReplaceFlags::rfReplaceAll),
              c.expected)
        << c.s << " / " << c.oldPat << " / " << c.newPat;
}

TEST(StringReplace, IgnoringCaseUsesTheWindows1252Letters) {
  struct Case { std::string s, oldPat; std::string expected; };
  // The two cases of a letter lie at no fixed distance: 0x20 for E9 and C9, 0x60 for FF and 9F,
  // 0x10 for 9A and 8A. F7 and D7 are 0x20 apart too, yet must not match, so arithmetic on the
  // byte cannot replace the table.
  const Case cases[] = {
      {"\xE9\xC9", "\xE9", "xx"},      // e acute / E acute
      {"\xFF\x9F", "\x9F", "xx"},      // y diaeresis / Y diaeresis
      {"\x9A\x8A", "\x8A", "xx"},      // s caron / S caron
      {"\xDF\x53", "\xDF", "x\x53"},   // sharp s only matches itself
      {"\xF7\xD7", "\xF7", "x\xD7"},   // division and multiplication signs are not letters
  };
  for (const auto& c : cases)
    EXPECT_EQ(StringReplace(c.s, c.oldPat, "x", TReplaceFlags::rfReplaceAllIgnoreCase),
              c.expected);
  EXPECT_EQ(StringReplace("\xE9\xC9", "\xE9", "x", TReplaceFlags::rfReplaceAll), "x\xC9");
}

TEST(LowerCase, ChangesOnlyAsciiLetters) {
  // The signs @ [ ` { sit directly beside A to Z and a to z, so a range that is off by one shows
  // here. C4 and C9 are capitals in Windows-1252 and still stay.
  EXPECT_EQ(LowerCase("ABC xyz \xC4\xC9 @[`{"), "abc xyz \xC4\xC9 @[`{");
}

TEST(MidStr, CutsBytesLikeCopy) {
  struct Case { TextPos start, count; std::string expected; };
  // A start below 1 does not use up the count: -5 with 3 still gives three bytes. Start 7 is just
  // past the six bytes and gives nothing, and a negative count acts as 0.
  const Case cases[] = {
      {2, 3, "bcd"}, {1, 6, "abcdef"}, {0, 3, "abc"}, {-5, 3, "abc"},  // start below 1 counts as 1
      {5, 10, "ef"}, {7, 1, ""},       {2, 0, ""},    {2, -1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(MidStr("abcdef", c.start, c.count), c.expected);
  EXPECT_EQ(RightStr("abcdef", 2), "ef");
  EXPECT_EQ(RightStr("ab", 5), "ab");
}

TEST(Trim, RemovesControlCharactersAndBlanksAtBothEnds) {
  // The length of 12 takes in the final NUL, which must be trimmed like the other control
  // characters; the blank inside stays.
  EXPECT_EQ(Trim(std::string("\t\r\n /a b/ \x01\0", 12)), "/a b/");
  EXPECT_EQ(Trim("   "), "");
}

TEST(StrToInt, ReadsSigned32BitIntegers) {
  struct Case { std::string text; std::int32_t expected; };
  // Both "$" and "0x" introduce hexadecimal, and the last rows are the two ends of the 32-bit
  // range.
  const Case cases[] = {{"12", 12},   {"-5", -5},   {" +7", 7},  {"007", 7},
                        {"$FF", 255}, {"0x10", 16}, {"2147483647", 2147483647},
                        {"-2147483648", INT32_MIN}};
  for (const auto& c : cases) EXPECT_EQ(StrToInt(c.text), c.expected) << c.text;
}

TEST(StrToInt, RejectsTextThatIsNotAnIntegerNamingIt) {
  // A trailing blank is refused although a leading one is accepted. The ten-digit values lie one
  // beyond each end of the range, and the longest would overflow 64 bits as well.
  for (std::string text : {"", "abc", "12a", "1 ", "-", "$", "2147483648", "-2147483649",
                           "99999999999999999999999", "1.5"}) {
    try {
      StrToInt(text);
      // ADD_FAILURE lets the loop go on, so one run reports every text wrongly accepted.
      ADD_FAILURE() << "accepted '" << text << "'";
    } catch (const EConvertError& e) {
      EXPECT_EQ(std::string(e.what()), "'" + text + "' is not a valid integer value");
    }
  }
}
