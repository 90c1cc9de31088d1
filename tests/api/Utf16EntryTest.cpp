// The entry for callers whose strings are UTF-16 (VBA through StrPtr): the same scrub, with the
// command string and the text taken into the code page exactly and the results given back as
// UTF-16 in the caller's buffers.
#include <gtest/gtest.h>

#include <optional>
#include <string>
#include <vector>

#include "quillomar.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/FixedRunCases.h"
#include "tests/support/Latin1.h"

namespace {

// The output is empty when the entry reports a negative output length. That is not the same as an
// output of no characters, which is present with size 0.
struct WideOutcome {
  int code;
  std::u16string status;
  std::optional<std::u16string> output;
};

// Gives a view into the string, not a copy, so the string must outlive the use of the pointer. The
// cast relies on both types being 16 bits wide. No length goes with the pointer, so callers pass
// size() beside it.
const unsigned short* Units(const std::u16string& s) {
  return reinterpret_cast<const unsigned short*>(s.data());
}

// Called as the VBA module calls it: first with buffers sized for a likely result, then, when
// they are too small, once more with the sizes the entry asked for.
WideOutcome ScrubWide(const std::u16string& command, const std::u16string& text,
                      unsigned codePage = 1252) {
  int statusLength = 0, outputLength = 0;
  // 16 units hold "SUCCESS\r\n" (9 units) but not the longer error statuses, so those runs take
  // the second attempt. The output gets 16 units beyond the text, for the added line end and some
  // growth.
  std::u16string status(16, u'\0'), output(text.size() + 16, u'\0');
  int code = QUILLOMAR_BUFFER_TOO_SMALL;
  // At most two calls: the sizes reported by the first must be enough for the second. If they were
  // not, the code would stay QUILLOMAR_BUFFER_TOO_SMALL and the tests' checks of the code would
  // fail.
  for (int attempt = 0; attempt < 2 && code == QUILLOMAR_BUFFER_TOO_SMALL; ++attempt) {
    code = quillomar_scrub_utf16(Units(command), static_cast<int>(command.size()), Units(text),
                                 static_cast<int>(text.size()), codePage,
                                 reinterpret_cast<unsigned short*>(status.data()),
                                 static_cast<int>(status.size()), &statusLength,
                                 reinterpret_cast<unsigned short*>(output.data()),
                                 static_cast<int>(output.size()), &outputLength);
    if (code == QUILLOMAR_BUFFER_TOO_SMALL) {
      status.assign(static_cast<std::size_t>(statusLength), u'\0');
      // A run without output reports a negative length. Without the max, the cast would turn -1
      // into a huge size.
      output.assign(static_cast<std::size_t>(std::max(outputLength, 0)), u'\0');
    }
  }
  // The buffers may be larger than the result, so the unused zeros behind the reported length are
  // cut off here.
  WideOutcome outcome{code, status.substr(0, static_cast<std::size_t>(statusLength)), std::nullopt};
  if (outputLength >= 0) outcome.output = output.substr(0, static_cast<std::size_t>(outputLength));
  return outcome;
}

TEST(Utf16Entry, GivesTheProgramsResultForEveryFixedRun) {
  int compared = 0;
  for (const FixedRunCase& c : FixedRunCases()) {
    const auto command = Latin1(c.commStr), text = Latin1(c.raw), status = Latin1(c.status),
               out = Latin1(c.out);
    // A case in which one of the four strings has no converted form cannot be compared here and is
    // skipped.
    if (!command || !text || !status || !out) continue;
    SCOPED_TRACE(c.name);
    const WideOutcome outcome = ScrubWide(*command, *text);
    EXPECT_EQ(outcome.status, *status);
    // Comparing the optional itself makes a missing output a plain failure, with no dereference of
    // an empty value.
    EXPECT_EQ(outcome.output, *out);
    EXPECT_EQ(outcome.code, c.status == expected::kSuccess ? QUILLOMAR_SUCCESS : QUILLOMAR_ERROR);
    ++compared;
  }
  // Guards against a loop that passes because nearly all its cases were skipped.
  EXPECT_GT(compared, 10);
}

TEST(Utf16Entry, CarriesCharactersExactlyOrRefusesThem) {
  struct Case {
    const char* name;
    std::u16string command, text;
    unsigned codePage;
    std::optional<std::u16string> output;  // none: the status must be an error naming `named`
    std::string named = "";
  };
  const std::vector<Case> cases = {
      {"euro sign is 0x80 in 1252 and comes back", u"a=\u20AC", u"xay", 1252, u"x\u20ACy\r\n"},
      {"the bytes 1252 leaves undefined keep their value", u"\u0081=\u008D", u"\u0081", 1252,
       u"\u008D\r\n"},
      {"case ignored in UTF-8", u"::RCS=F|\u03C9=x", u"\u03A9z", 65001, u"xz\r\n"},
      {"a character beyond 16 bits", u"\U0001F600=a", u"x\U0001F600", 65001, u"xa\r\n"},
      {"the command string ends at its NUL", std::u16string(u"a=b\0c=d", 7), u"ac", 1252,
       u"bc\r\n"},
      {"omega in a 1252 command string", u"\u03A9=x", u"y", 1252, std::nullopt, "U+03A9"},
      {"full-width bar is no separator", u"a=b\uFF5Cc=d", u"ac", 1252, std::nullopt, "U+FF5C"},
      {"a lone surrogate in UTF-8", u"a=\xD800", u"a", 65001, std::nullopt, "U+D800"},
      // The ends of the surrogate ranges, and the characters just past and just below them.
      {"two low surrogates are no pair", u"a=\xDC00\xDC00", u"a", 65001, std::nullopt, "U+DC00"},
      {"two high surrogates are no pair", u"a=b", u"\xD800\xD800", 65001, std::nullopt,
       "U+D800 at position 1"},
      {"a lone last low surrogate in a text", u"a=b", u"x\xDFFF", 65001, std::nullopt,
       "U+DFFF at position 2"},
      {"a lone last high surrogate before a letter", u"a=\xDBFFz", u"a", 65001, std::nullopt,
       "U+DBFF"},
      {"the first character beyond 16 bits", u"\U00010000=\U0010FFFF", u"a\U00010000", 65001,
       u"a\U0010FFFF\r\n"},
      {"the last character of Unicode", u"\U0010FFFF=\uFFFF", u"\U0010FFFF\U00010000", 65001,
       u"\uFFFF\U00010000\r\n"},
      {"the last character of 16 bits", u"\uFFFF=\uFFFF\uFFFF", u"a\uFFFF", 65001,
       u"a\uFFFF\uFFFF\r\n"},
      {"omega in a 1252 text, with its place", u"a=b", u"ab\u03A9", 1252, std::nullopt,
       "U+03A9 at position 3"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const WideOutcome outcome = ScrubWide(c.command, c.text, c.codePage);
    if (c.output) {
      EXPECT_EQ(outcome.code, QUILLOMAR_SUCCESS);
      EXPECT_EQ(outcome.output, c.output);
    } else {
      EXPECT_EQ(outcome.code, QUILLOMAR_ERROR);
      EXPECT_FALSE(outcome.output);
      // Widens char by char, which is right only because the expected names are plain ASCII.
      const std::u16string named(c.named.begin(), c.named.end());
      EXPECT_NE(outcome.status.find(named), std::u16string::npos);
      // rfind with position 0 can match only at the start, so this tests the prefix.
      EXPECT_EQ(outcome.status.rfind(u"ERROR\r\n", 0), 0u);
    }
  }
  // The command string's refusal is the program's own status for it.
  const std::string status = expected::UncarriedStatus("U+03A9", "1252");
  // The table looks only for the character's name; here the whole status must match.
  EXPECT_EQ(ScrubWide(u"\u03A9=x", u"y").status, std::u16string(status.begin(), status.end()));
}

TEST(Utf16Entry, TooSmallBuffersGetTheNeededSizesAndNothingCopied) {
  const std::u16string command = u"a=bbbb", text = u"aa";
  // The buffers are filled with 1, which is neither the 'S' of the status nor the 'b' of the
  // output, so a copied result would show in the first unit.
  unsigned short status[4] = {1, 1, 1, 1}, output[4] = {1, 1, 1, 1};
  int statusLength = 0, outputLength = 0;
  EXPECT_EQ(quillomar_scrub_utf16(Units(command), 6, Units(text), 2, 1252, status, 4,
                                  &statusLength, output, 4, &outputLength),
            QUILLOMAR_BUFFER_TOO_SMALL);
  EXPECT_EQ(statusLength, 9);   // "SUCCESS\r\n"
  // Each of the two letters becomes four, which makes 8, and the added line end brings it to 10.
  EXPECT_EQ(outputLength, 10);  // "bbbbbbbb\r\n"
  EXPECT_EQ(status[0], 1);
  EXPECT_EQ(output[0], 1);
  // No room asked for and none given: only the sizes.
  EXPECT_EQ(quillomar_scrub_utf16(Units(command), 6, Units(text), 2, 1252, nullptr, 0,
                                  &statusLength, nullptr, 0, &outputLength),
            QUILLOMAR_BUFFER_TOO_SMALL);
  EXPECT_EQ(outputLength, 10);
}

TEST(Utf16Entry, RefusesWrongArguments) {
  unsigned short buffer[64];
  // Starting from 7, the -1 expected after the first refusal must have been written by the entry.
  int statusLength = 7, outputLength = 7;
  const unsigned short* text = Units(u"x");
  // Each row departs from an acceptable call in one argument only, so the refusal can be traced to
  // it.
  struct Case {
    const char* name;
    const unsigned short* command;
    int commandLength;
    int textLength;
    unsigned short* status;
    int statusCapacity;
  };
  const std::vector<Case> cases = {
      {"no command with a length", nullptr, 3, 1, buffer, 64},
      {"a negative length", text, -1, 1, buffer, 64},
      {"a negative text length", text, 1, -5, buffer, 64},
      {"no buffer with a capacity", text, 1, 1, nullptr, 64},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(quillomar_scrub_utf16(c.command, c.commandLength, text, c.textLength, 1252, c.status,
                                    c.statusCapacity, &statusLength, buffer, 64, &outputLength),
              QUILLOMAR_BAD_ARGUMENT);
    // A refusal also sets the length that ScrubWide reads as no output.
    EXPECT_EQ(outputLength, -1);
  }
  // The place for the status length is required, even when the status buffer itself is given.
  EXPECT_EQ(quillomar_scrub_utf16(text, 1, text, 1, 1252, buffer, 64, nullptr, buffer, 64,
                                  &outputLength),
            QUILLOMAR_BAD_ARGUMENT);
  // An empty command string and no text at all are allowed, as VBA passes an empty String.
  EXPECT_EQ(quillomar_scrub_utf16(nullptr, 0, nullptr, 0, 1252, buffer, 64, &statusLength, buffer,
                                  64, &outputLength),
            QUILLOMAR_SUCCESS);
}

}  // namespace
