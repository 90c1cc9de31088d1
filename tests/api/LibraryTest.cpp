// The library as a caller in process meets it: linked against libquillomar.so alone, through
// quillomar.h. It must give the program's bytes for the program's fixed runs, report errors in
// the status, let nothing escape, and scrub from many threads at once.
#include <gtest/gtest.h>

#include <memory>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "quillomar.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/FixedRunCases.h"

namespace {

struct Outcome {
  int code;
  std::string status;
  bool succeeded;
  std::optional<std::string> output;
};

Outcome ScrubThroughLibrary(const std::string& command, const std::string& text,
                            unsigned codePage = 1252) {
  quillomar_result* raw = nullptr;
  const int code = quillomar_scrub(command.c_str(), text.data(), text.size(), codePage, &raw);
  std::unique_ptr<quillomar_result, decltype(&quillomar_free)> result(raw, quillomar_free);
  if (!result) return {code, "", false, std::nullopt};
  Outcome outcome{code, std::string(result->status, result->status_length),
                  result->succeeded != 0, std::nullopt};
  // has_output and output say the same for this entry; a result where they differ is wrong.
  EXPECT_EQ(result->has_output, result->output != nullptr);
  if (result->output) outcome.output = std::string(result->output, result->output_length);
  else EXPECT_EQ(result->output_length, 0u);
  return outcome;
}

TEST(Library, GivesTheProgramsBytesForEveryFixedRun) {
  for (const FixedRunCase& c : FixedRunCases()) {
    SCOPED_TRACE(c.name);
    const Outcome outcome = ScrubThroughLibrary(c.commStr, c.raw);
    EXPECT_EQ(outcome.status, c.status);
    ASSERT_TRUE(outcome.output);
    EXPECT_EQ(*outcome.output, c.out);
    const bool success = c.status == expected::kSuccess;
    EXPECT_EQ(outcome.succeeded, success);
    EXPECT_EQ(outcome.code, success ? QUILLOMAR_SUCCESS : QUILLOMAR_ERROR);
  }
}

TEST(Library, AnErrorThatLetsTheRunGoOnGivesItsStatusAndTheOutput) {
  // Unattended, the box of a position beyond the end is answered OK: the whole text is scrubbed.
  const Outcome outcome = ScrubThroughLibrary("::STP=99|a=b", "xay\r\n");
  EXPECT_EQ(outcome.code, QUILLOMAR_ERROR);
  EXPECT_FALSE(outcome.succeeded);
  EXPECT_EQ(outcome.status, expected::kPosBeyondEndStatus);
  EXPECT_EQ(outcome.output, "xby\r\n");
}

TEST(Library, TheCodePageDecidesWhichLettersMatchIgnoringCase) {
  // a-umlaut in lower case, and A-umlaut, in Windows-1252 and in UTF-8.
  EXPECT_EQ(ScrubThroughLibrary("::RCS=F|\xE4=x", "\xC4\r\n", 1252).output, "x\r\n");
  EXPECT_EQ(ScrubThroughLibrary("::RCS=F|\xC3\xA4=x", "\xC3\x84\r\n", 65001).output, "x\r\n");
  // Code page 0 is the locale's; the test runs in the C locale, whose page is Windows-1252.
  EXPECT_EQ(ScrubThroughLibrary("::RCS=F|\xE4=x", "\xC4\r\n", 0).output, "x\r\n");
}

TEST(Library, ACodePageTheSystemLacksIsAnErrorNamingIt) {
  const Outcome outcome = ScrubThroughLibrary("a=b", "xay", 4242);
  EXPECT_EQ(outcome.code, QUILLOMAR_ERROR);
  EXPECT_EQ(outcome.status.rfind("ERROR\r\n", 0), 0u) << outcome.status;
  EXPECT_NE(outcome.status.find("4242"), std::string::npos) << outcome.status;
  EXPECT_FALSE(outcome.output);
}

TEST(Library, ErrorsOfTheSystemStayInsideTheStatus) {
  const Outcome outcome = ScrubThroughLibrary("::CNT=abc|a=b", "xay");
  EXPECT_EQ(outcome.code, QUILLOMAR_ERROR);
  EXPECT_NE(outcome.status.find("'abc' is not a valid integer value"), std::string::npos)
      << outcome.status;
  EXPECT_FALSE(outcome.output);
}

TEST(Library, RefusesNullPointersWithoutAResult) {
  quillomar_result* result = reinterpret_cast<quillomar_result*>(1);
  EXPECT_EQ(quillomar_scrub(nullptr, "x", 1, 0, &result), QUILLOMAR_BAD_ARGUMENT);
  EXPECT_EQ(result, nullptr);
  result = reinterpret_cast<quillomar_result*>(1);
  EXPECT_EQ(quillomar_scrub("a=b", nullptr, 3, 0, &result), QUILLOMAR_BAD_ARGUMENT);
  EXPECT_EQ(result, nullptr);
  EXPECT_EQ(quillomar_scrub("a=b", "xay", 3, 0, nullptr), QUILLOMAR_BAD_ARGUMENT);
  // No text at all is an empty text.
  ASSERT_EQ(quillomar_scrub("a=b", nullptr, 0, 0, &result), QUILLOMAR_SUCCESS);
  EXPECT_EQ(std::string(result->output, result->output_length), "");
  quillomar_free(result);
  quillomar_free(nullptr);
}

TEST(Library, TheTextEndsAtItsFirstNul) {
  // What follows a NUL is no part of the text, as in the program's input file; the text's
  // length still counts it, and the bytes before it are scrubbed as ever.
  EXPECT_EQ(ScrubThroughLibrary("a=b", std::string("xa\0ay\n", 6)).output, "xb\r\n");
  EXPECT_EQ(ScrubThroughLibrary("a=b", std::string("\0a", 2)).output, "");
}

// The header's version macros, the library's version and the project's are one version.
TEST(Library, NamesItsVersion) {
  EXPECT_STREQ(quillomar_version(), QUILLOMAR_EXPECTED_VERSION);
  EXPECT_STREQ(QUILLOMAR_VERSION_STRING, QUILLOMAR_EXPECTED_VERSION);
  const std::string fromParts = std::to_string(QUILLOMAR_VERSION_MAJOR) + "." +
                                std::to_string(QUILLOMAR_VERSION_MINOR) + "." +
                                std::to_string(QUILLOMAR_VERSION_PATCH);
  EXPECT_EQ(fromParts, QUILLOMAR_VERSION_STRING);
}

// Each call has its own text and pairs, and some meet an error that goes on or stops, so a result that
// leaked between threads, or state kept between calls, shows as a wrong byte.
TEST(Library, ManyThreadsScrubAtOnce) {
  constexpr int kThreads = 8;
  constexpr int kCalls = 1000;
  std::vector<int> wrong(kThreads, 0);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t) {
    threads.emplace_back([t, &wrong] {
      for (int i = 0; i < kCalls; ++i) {
        const std::string tag = std::to_string(t) + "-" + std::to_string(i);
        const std::string text = "row " + tag + "\nx\n";
        if (i % 5 == 3) {
          const Outcome o = ScrubThroughLibrary("::STP=999|x=" + tag, text);
          if (o.status != expected::kPosBeyondEndStatus || o.output != "row " + tag + "\r\n" + tag + "\r\n")
            ++wrong[t];
        } else if (i % 5 == 4) {
          const Outcome o = ScrubThroughLibrary("::CNT=" + tag + "|x=y", text);
          if (o.code != QUILLOMAR_ERROR || o.status.find("'" + tag + "'") == std::string::npos || o.output)
            ++wrong[t];
        } else {
          const Outcome o = ScrubThroughLibrary("x=" + tag + "|row=R", text);
          if (o.status != expected::kSuccess || o.output != "R " + tag + "\r\n" + tag + "\r\n")
            ++wrong[t];
        }
      }
    });
  }
  for (std::thread& thread : threads) thread.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(wrong[t], 0) << "thread " << t;
}

}  // namespace
