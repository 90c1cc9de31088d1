// The Windows code pages on Linux, which come from iconv with no locale installed: each must be
// the page an installed locale of the same charset makes, byte for byte and letter for letter,
// and carry its Windows number.
#include <gtest/gtest.h>
#include <stdlib.h>

#include <memory>
#include <string>

#include "platform/CodePage.h"

using platform::CodePage;

namespace {

// Windows' numbers, and a locale of the same charset that the build generates.
struct PagePair {
  unsigned number;
  const char* locale;
};

const PagePair kPairs[] = {
    {1251, "ru_RU.CP1251"},     {1255, "he_IL.CP1255"},   {1258, "vi_VN.CP1258"},
    {437, "de_DE.IBM437"},      {20866, "ru_RU.KOI8-R"},  {21866, "uk_UA.KOI8-U"},
    {28595, "ru_RU.ISO-8859-5"}, {28597, "el_GR.ISO-8859-7"},
    {932, "ja_JP.WINDOWS-31J"}, {936, "zh_CN.GBK"},       {949, "ko_KR.CP949"},
    {950, "zh_TW.BIG5"},
};

std::string Bytes(int first, int second = -1) {
  std::string s(1, static_cast<char>(first));
  if (second >= 0) s += static_cast<char>(second);
  return s;
}

// What the scrub asks of a page about these bytes: how long the first character is, its upper
// case, and the text it shows.
void ExpectSameCharacters(const CodePage& fromIconv, const CodePage& fromLocale,
                          const std::string& s) {
  const std::size_t length = fromLocale.CharLength(s, 0);
  ASSERT_EQ(fromIconv.CharLength(s, 0), length) << testing::PrintToString(s);
  EXPECT_EQ(fromIconv.UpperChar(s, 0, length), fromLocale.UpperChar(s, 0, length))
      << testing::PrintToString(s);
  EXPECT_EQ(fromIconv.ToUtf16(s), fromLocale.ToUtf16(s)) << testing::PrintToString(s);
}

}  // namespace

TEST(WindowsCodePages, AreThePagesOfInstalledLocalesOfTheirCharset) {
  setenv("LOCPATH", QUILLOMAR_TEST_LOCPATH, 1);
  for (const PagePair& pair : kPairs) {
    SCOPED_TRACE(pair.locale);
    const std::unique_ptr<CodePage> fromIconv = CodePage::FromNumber(pair.number);
    const std::unique_ptr<CodePage> fromLocale = CodePage::FromLocale(pair.locale);
    ASSERT_EQ(fromIconv->GetKind(), fromLocale->GetKind());
    EXPECT_EQ(fromIconv->Number(), pair.number);
    EXPECT_EQ(fromLocale->Number(), pair.number);
    EXPECT_EQ(fromIconv->NumberOrName(), std::to_string(pair.number));
    EXPECT_TRUE(fromIconv->UpperTable() == fromLocale->UpperTable());
    for (int first = 0; first < 256; ++first) {
      ExpectSameCharacters(*fromIconv, *fromLocale, Bytes(first));
      if (fromLocale->GetKind() != CodePage::Kind::DoubleByte || first < 0x80) continue;
      for (int second = 0; second < 256; ++second)
        ExpectSameCharacters(*fromIconv, *fromLocale, Bytes(first, second));
    }
    // Every character of the 16-bit range, and a few beyond it, into the page and back.
    std::u16string every;
    for (char32_t c = 1; c < 0x10000; ++c)
      if (c < 0xD800 || c > 0xDFFF) every += static_cast<char16_t>(c);
    for (const std::u16string& text : {every, std::u16string(u"\U00020000\U0002A6A5\U0001F600")}) {
      const CodePage::Converted a = fromIconv->FromUtf16(text), b = fromLocale->FromUtf16(text);
      EXPECT_TRUE(a.Bytes == b.Bytes) << "the pages give other bytes for the same characters";
      EXPECT_EQ(a.FirstUncarried, b.FirstUncarried);
    }
  }
}

TEST(WindowsCodePages, EachNumberGivesItsPageAndAnotherIsRefusedWithTheList) {
  for (const unsigned number :
       {437u, 850u, 866u, 874u, 932u, 936u, 949u, 950u, 1250u, 1251u, 1252u, 1253u, 1254u,
        1255u, 1256u, 1257u, 1258u, 20866u, 21866u, 28591u, 28592u, 28593u, 28594u, 28595u,
        28596u, 28597u, 28598u, 28599u, 28603u, 28605u, 65001u})
    EXPECT_EQ(CodePage::FromNumber(number)->Number(), number);
  // 28600 would be ISO-8859-10, which iconv has but Windows gives no number.
  for (const unsigned number : {0u, 1u, 28600u, 65000u, 4242u}) {
    try {
      CodePage::FromNumber(number);
      ADD_FAILURE() << "took " << number;
    } catch (const std::runtime_error& e) {
      const std::string message = e.what();
      EXPECT_EQ(message.rfind("The code page " + std::to_string(number) + " is not known here", 0), 0u)
          << message;
      EXPECT_NE(message.find("437, 850, "), std::string::npos) << message;
      EXPECT_NE(message.find(", 65001, or 0 for the locale's"), std::string::npos) << message;
    }
  }
}

// CP1255 and CP1258 join a letter with an accent that follows it; read one byte at a time, each
// byte is still its own character, under a locale of the charset as without one.
TEST(WindowsCodePages, CharsetsThatJoinAccentsGiveEachByteItsCharacter) {
  setenv("LOCPATH", QUILLOMAR_TEST_LOCPATH, 1);
  struct Case {
    unsigned number;
    const char* locale;
    std::string bytes;
    std::u16string characters;
    std::string upper;
  };
  const Case cases[] = {
      // a breve, A breve, a combining acute accent, a, A
      {1258, "vi_VN.CP1258", "\xE3\xC3\xEC" "aA", u"\u0103\u0102\u0301aA", "\xC3\xC3\xEC" "AA"},
      // alef, the ligature of two vavs, a point (qamats)
      {1255, "he_IL.CP1255", "\xE0\xD4\xC8", u"\u05D0\u05F0\u05B8", "\xE0\xD4\xC8"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.locale);
    for (const std::unique_ptr<CodePage>& page :
         {CodePage::FromNumber(c.number), CodePage::FromLocale(c.locale)}) {
      EXPECT_EQ(page->ToUtf16(c.bytes), c.characters);
      EXPECT_EQ(page->UpperCase(c.bytes), c.upper);
      EXPECT_EQ(page->FromUtf16(c.characters).Bytes, c.bytes);
    }
  }
}
