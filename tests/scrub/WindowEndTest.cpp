// Windows that end before the text does, through the whole chain as a run has it: the text's
// line breaks made CR LF, the window, the pairs, the output's line breaks. The pairs turn every
// CR into "<" and every LF into ">", so that each byte of the window shows in the output and a
// byte from beyond the window (the text's own closing line break above all) cannot hide.
//
// The four files below all read as the same text, "Ab" CR LF "cD" CR LF "Ef" CR LF "gH" CR LF:
// a CR LF, a lone CR and a lone LF inside, and at the end a CR LF, a lone CR, a lone LF or no
// line break at all. Each window kind is made to end at every byte of interest: inside the
// CR LF, on the lone CR and on the lone LF (before and after the byte the rule adds), one
// byte before the text's end, at it and past it. Where a window ends is worked out here from
// positions in that text, not by the program's rules.
#include <gtest/gtest.h>

#include <cassert>
#include <cctype>
#include <tuple>
#include <optional>
#include <string>
#include <vector>

#include "platform/CodePage.h"
#include "scrub/Scrub.h"
#include "tests/support/EarlyWindowEnds.h"
#include "tests/support/RecordedPrompt.h"
#include "tests/support/WindowThroughScrub.h"

using namespace scrub;

namespace {

const std::string kText = "Ab\r\ncD\r\nEf\r\ngH\r\n";
const std::vector<std::string> kFiles = {"Ab\r\ncD\rEf\ngH\r\n", "Ab\r\ncD\rEf\ngH\r",
                                         "Ab\r\ncD\rEf\ngH\n", "Ab\r\ncD\rEf\ngH"};
// Window ends (one past the window's last byte of kText): inside the CR LF, on the lone CR and
// after the LF added to it, after the CR added to the lone LF and on that LF, one byte before
// the text's end, at it, past it.
const std::vector<std::size_t> kEnds = {3, 7, 8, 11, 12, 15, 16, 17, 21};

std::string Lower(std::string s) {
  for (char& c : s) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  return s;
}
std::string Upper(std::string s) {
  for (char& c : s) c = static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return s;
}

struct WindowCase {
  std::string name;
  std::string options;  // the command string's options, before the pairs
  std::size_t begin, end;
};

// Where a search text occurs first at or after from, in the text as compared.
std::size_t FirstAt(bool withCase, const std::string& what, std::size_t from) {
  return withCase ? kText.find(what, from) : Lower(kText).find(Lower(what), from);
}

// The end text of `length` bytes found at `at` when searched from `from`: none where those
// bytes occur earlier.
std::optional<std::string> EndTextAt(std::size_t at, std::size_t length, std::size_t from,
                                     bool withCase) {
  if (at < from || at + length > kText.size()) return std::nullopt;
  const std::string candidate = kText.substr(at, length);
  if (FirstAt(withCase, candidate, from) != at) return std::nullopt;
  return candidate;
}

std::vector<WindowCase> Cases() {
  std::vector<WindowCase> cases;
  for (const bool withCase : {true, false}) {
    const std::string sttCode = withCase ? "::STT=" : "::STF=";
    const std::string entCode = withCase ? "::ENT=" : "::ENF=";
    const auto searched = [&](const std::string& text) {
      return through_scrub::Written(withCase ? text : Upper(text));
    };
    const std::string mode = withCase ? " with case" : " without case";
    // The start text "cD" begins at byte 4; the start position 2 at byte 1.
    const std::size_t startTextAt = FirstAt(withCase, "cD", 0);
    assert(startTextAt == 4);
    for (const std::size_t end : kEnds) {
      const std::string at = " ending at " + std::to_string(end);
      if (withCase) {
        cases.push_back({"count" + at, "::CNT=" + std::to_string(end), 0, end});
        cases.push_back({"start position and count" + at,
                         "::STP=2|::CNT=" + std::to_string(end - 1), 1, end});
        // A start position given wins over the start text, which is then not searched.
        cases.push_back({"start position, start text and count" + at,
                         "::STT=zz|::STP=2|::CNT=" + std::to_string(end - 1), 1, end});
      }
      if (end > startTextAt)
        cases.push_back({"start text and count" + mode + at,
                         sttCode + searched("cD") + "|::CNT=" + std::to_string(end - startTextAt),
                         startTextAt, end});
      // An end text alone: searched from its length on (1-based), and the window takes one byte
      // past it. After a start: searched from the start plus its length, the window ending with
      // it.
      for (std::size_t length = 1; length <= 3 && end <= kText.size(); ++length) {
        if (end < 2 * length + 1) break;
        if (const auto text = EndTextAt(end - 1 - length, length, length - 1, withCase)) {
          cases.push_back({"end text" + mode + at, entCode + searched(*text), 0, end});
          break;
        }
      }
      for (const auto& [name, start, begin] :
           {std::tuple<std::string, std::string, std::size_t>{"start position", "::STP=2", 1},
            {"start text", sttCode + searched("cD"), startTextAt}}) {
        for (std::size_t length = 1; length <= 3 && end <= kText.size(); ++length) {
          if (end < begin + 2 * length) break;
          if (const auto text = EndTextAt(end - length, length, begin + length, withCase)) {
            cases.push_back({name + " and end text" + mode + at,
                             start + "|" + entCode + searched(*text), begin, end});
            break;
          }
        }
      }
    }
  }
  return cases;
}

std::string Shown(std::string window) {
  for (char& c : window) c = c == '\r' ? '<' : c == '\n' ? '>' : c;
  return window.empty() ? window : window + "\r\n";
}

}  // namespace

TEST(WindowEnd, EveryWindowKindEndsAtItsOwnByteWhateverThePieces) {
  const std::vector<WindowCase> cases = Cases();
  // Each kind reaches the ends it can: a count every one, an end text those inside the text.
  ASSERT_GE(cases.size(), 80u);
  for (const WindowCase& c : cases) {
    const std::string expected =
        Shown(kText.substr(c.begin, std::min(c.end, kText.size()) - c.begin));
    for (const std::string& file : kFiles) {
      for (const std::size_t piece : {1u, 2u, 3u, 65536u}) {
        SCOPED_TRACE(c.name + ": " + c.options + ", file of " + std::to_string(file.size()) +
                     " bytes, pieces of " + std::to_string(piece));
        ScrubRequest request;
        request.CommStr = c.options + "|::CR=<|::LF=>";
        request.InputText = [&file] { return file; };
        request.ListLineBreaks = true;
        request.PieceSize = piece;
        request.Page = &platform::CodePage::Windows1252();
        RecordedPrompt prompt;
        request.Asked = &prompt;
        const ScrubResult result = Scrub(request);
        ASSERT_TRUE(result.Output);
        EXPECT_EQ(*result.Output, expected);
        EXPECT_EQ(result.Status.Lines(), std::vector<std::string>{"SUCCESS"});
        EXPECT_TRUE(prompt.Boxes.empty());
        if (HasFailure()) return;
      }
    }
  }
}

// Runs that went wrong when the window's end and the text's closing line break were mixed up.
TEST(WindowEnd, RunsOnceWrong) {
  for (const EarlyWindowEnd& row : EarlyWindowEnds()) {
    for (const std::size_t piece : {1u, 2u, 3u, 65536u}) {
      SCOPED_TRACE(row.command + ", pieces of " + std::to_string(piece));
      ScrubRequest request;
      request.CommStr = row.command;
      request.InputText = [&row] { return row.raw; };
      request.ListLineBreaks = true;
      request.PieceSize = piece;
      request.Page = &platform::CodePage::Windows1252();
      const ScrubResult result = Scrub(request);
      ASSERT_TRUE(result.Output);
      EXPECT_EQ(*result.Output, row.output);
    }
  }
}
