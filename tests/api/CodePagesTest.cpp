// The Windows code pages through the library's entries: each number the library takes on this
// system gives its own letters, a character a page lacks is named, and quillomar_code_page says
// which page a scrub uses, code page 0 as the environment names it.
#include <gtest/gtest.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>

#include <filesystem>
#include <memory>
#include <string>
#include <thread>
#include <vector>

#include "quillomar.h"

namespace {

std::string ScrubbedOutput(const std::string& command, const std::string& text,
                           unsigned codePage) {
  quillomar_result* raw = nullptr;
  const int code = quillomar_scrub(command.c_str(), text.data(), text.size(), codePage, &raw);
  std::unique_ptr<quillomar_result, decltype(&quillomar_free)> result(raw, quillomar_free);
  if (code != QUILLOMAR_SUCCESS) return "code " + std::to_string(code) + ": " + (raw ? raw->status : "");
  return std::string(result->output, result->output_length);
}

// The bytes of a letter in small and capital in one code page, written out from the page's
// table: ignoring case, the small one matches both. Pages whose script has no case show instead
// that a byte which is a letter with a capital in Windows-1252 (e acute 0xE9, capital 0xC9) is
// another character there: "capital" is then the byte that must not match.
struct LetterPair {
  unsigned codePage;
  const char* letter;
  std::string small, capital;
  bool match = true;
};

const std::vector<LetterPair>& LetterPairs() {
  static const std::vector<LetterPair> pairs = {
      {437, "u diaeresis", "\x81", "\x9A"},
      {850, "o stroke", "\x9B", "\x9D"},
      {866, "Cyrillic ya", "\xEF", "\x9F"},
      {874, "Thai: no case", "\xE9", "\xC9", false},
      {932, "full-width a", "\x82\x81", "\x82\x60"},
      {936, "Greek alpha", "\xA6\xC1", "\xA6\xA1"},
      {949, "Cyrillic a", "\xAC\xD1", "\xAC\xA1"},
      {950, "full-width a", "\xA2\xE9", "\xA2\xCF"},
      {1250, "l stroke", "\xB3", "\xA3"},
      {1251, "Cyrillic ya", "\xFF", "\xDF"},
      {1252, "a diaeresis", "\xE4", "\xC4"},
      {1253, "Greek alpha tonos", "\xDC", "\xA2"},
      {1254, "dotless i, whose capital is I", "\xFD", "I"},
      {1255, "Hebrew: no case", "\xE9", "\xC9", false},
      {1256, "Arabic: no case", "\xE9", "\xC9", false},
      {1257, "ae", "\xBF", "\xAF"},
      {1258, "a breve", "\xE3", "\xC3"},
      {20866, "Cyrillic ya", "\xD1", "\xF1"},
      {21866, "Ukrainian ie", "\xA4", "\xB4"},
      {28591, "a diaeresis", "\xE4", "\xC4"},
      {28592, "l stroke", "\xB3", "\xA3"},
      {28593, "g circumflex", "\xF8", "\xD8"},
      {28594, "t stroke", "\xBC", "\xAC"},
      {28595, "Cyrillic ya", "\xEF", "\xCF"},
      {28596, "Arabic: no case", "\xE9", "\xC9", false},
      {28597, "Greek alpha tonos", "\xDC", "\xB6"},
      {28598, "Hebrew: no case", "\xE9", "\xC9", false},
      {28599, "dotless i, whose capital is I", "\xFD", "I"},
      {28603, "a ogonek", "\xE0", "\xC0"},
      {28605, "oe", "\xBD", "\xBC"},
      {65001, "Cyrillic ya", "\xD1\x8F", "\xD0\xAF"},
  };
  return pairs;
}

}  // namespace

TEST(CodePages, EachNumberIgnoresCaseWithItsOwnLetters) {
  for (const LetterPair& pair : LetterPairs()) {
    SCOPED_TRACE(std::to_string(pair.codePage) + ", " + pair.letter);
    const std::string text = pair.small + pair.capital + "\r\n";
    const std::string expected = pair.match ? "xx\r\n" : "x" + pair.capital + "\r\n";
    EXPECT_EQ(ScrubbedOutput("::RCS=F|" + pair.small + "=x", text, pair.codePage), expected);
    // And the library says it takes the number.
    EXPECT_EQ(quillomar_code_page(pair.codePage), pair.codePage);
  }
}

TEST(CodePages, ACharacterThePageLacksIsNamedThroughTheUtf16Entry) {
  struct Case {
    unsigned codePage;
    std::u16string command, text;
    std::u16string expected;  // the output, or a part of the error's status
  };
  const Case cases[] = {
      {1251, u"::RCS=F|\u044F=x", u"\u042F\u044F", u"xx\r\n"},
      {1251, u"a=b", u"a\u00E9", u"U+00E9 at position 2"},
      {932, u"::RCS=F|\uFF41=x", u"\uFF21", u"x\r\n"},
      {932, u"a=b", u"a\uD55C", u"U+D55C at position 2"},
      {932, u"\uD55C=b", u"a", u"the character U+D55C, which code page 932 cannot carry"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.codePage);
    std::u16string status(512, u'\0'), output(64, u'\0');
    int statusLength = 0, outputLength = 0;
    const int code = quillomar_scrub_utf16(
        reinterpret_cast<const unsigned short*>(c.command.data()), static_cast<int>(c.command.size()),
        reinterpret_cast<const unsigned short*>(c.text.data()), static_cast<int>(c.text.size()),
        c.codePage, reinterpret_cast<unsigned short*>(status.data()), 512, &statusLength,
        reinterpret_cast<unsigned short*>(output.data()), 64, &outputLength);
    status.resize(static_cast<std::size_t>(statusLength));
    if (c.expected.find(u"U+") == std::u16string::npos) {
      EXPECT_EQ(code, QUILLOMAR_SUCCESS);
      ASSERT_GE(outputLength, 0);
      EXPECT_EQ(output.substr(0, static_cast<std::size_t>(outputLength)), c.expected);
    } else {
      EXPECT_EQ(code, QUILLOMAR_ERROR);
      EXPECT_EQ(outputLength, -1);
      EXPECT_EQ(status.rfind(u"ERROR\r\n", 0), 0u);
      EXPECT_NE(status.find(c.expected), std::u16string::npos);
    }
  }
}

TEST(CodePages, ANumberTheLibraryDoesNotTakeIsZeroAndAnError) {
  // 28600 would be ISO-8859-10, which Windows gives no number.
  for (const unsigned codePage : {1u, 28600u, 4242u, 65000u, 70000u}) {
    SCOPED_TRACE(codePage);
    EXPECT_EQ(quillomar_code_page(codePage), 0u);
    const std::string status = ScrubbedOutput("a=b", "a", codePage);
    EXPECT_NE(status.find("The code page " + std::to_string(codePage) + " is not known here"),
              std::string::npos)
        << status;
  }
}

// Threads share the page of each number, built by whichever asks first, and a double-byte
// page's conversions: each thread's letters must still come out its own.
TEST(CodePages, ThreadsShareEachPage) {
  constexpr int kThreads = 8;
  constexpr int kCalls = 200;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < kCalls; ++i) {
        const LetterPair& pair = LetterPairs()[static_cast<std::size_t>(t * kCalls + i) %
                                               LetterPairs().size()];
        const std::string tag = std::to_string(t) + "-" + std::to_string(i);
        const std::string expected = (pair.match ? tag + tag : tag + pair.capital) + "\r\n";
        if (ScrubbedOutput("::RCS=F|" + pair.small + "=" + tag, pair.small + pair.capital,
                           pair.codePage) != expected)
          ++wrong[t];
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

// Code page 0 in a process of its own for each environment, as a caller's process starts.
TEST(CodePages, CodePageZeroIsTheOneTheEnvironmentNames) {
  const std::filesystem::path noLocales =
      std::filesystem::path(testing::TempDir()) / "quillomar-no-locales";
  std::filesystem::create_directories(noLocales);
  struct Case {
    const char* environment;  // for env(1): what is set and unset
    unsigned codePage;
    std::string output;  // of "::RCS=F|ä=x" on "äÄ" in UTF-8's bytes
  };
  const Case cases[] = {
      {"LC_ALL=C", 1252, "x\xC3\x84\r\n"},
      {"LC_ALL=C.UTF-8", 65001, "xx\r\n"},
      // Not installed here (LOCPATH an empty folder), but the names give the charsets.
      {"-u LC_ALL -u LC_CTYPE LANG=xx_YY.UTF-8", 65001, "xx\r\n"},
      {"-u LC_ALL LC_CTYPE=en_US.utf8 LANG=C", 65001, "xx\r\n"},
      {"-u LC_ALL -u LC_CTYPE LANG=ru_RU.KOI8-R", 20866, "x\xC3\x84\r\n"},
      // Neither installed nor giving a charset: the C locale's.
      {"-u LC_ALL -u LC_CTYPE LANG=xx_YY", 1252, "x\xC3\x84\r\n"},
      // A charset Windows has no number for.
      {"-u LC_ALL -u LC_CTYPE LANG=xx_YY.ISO-8859-10", 0, "x\xC3\x84\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.environment);
    const std::string command = std::string("env ") + c.environment + " LOCPATH='" +
                                noLocales.string() + "' '" + QUILLOMAR_CODE_PAGE_PROBE +
                                "' '::RCS=F|\xC3\xA4=x' '\xC3\xA4\xC3\x84\r\n'";
    FILE* probe = popen(command.c_str(), "r");
    ASSERT_NE(probe, nullptr);
    std::string printed;
    char buffer[256];
    for (std::size_t n; (n = fread(buffer, 1, sizeof buffer, probe)) > 0;) printed.append(buffer, n);
    EXPECT_EQ(pclose(probe), 0);
    EXPECT_EQ(printed, std::to_string(c.codePage) + "\n" + c.output);
  }
}
