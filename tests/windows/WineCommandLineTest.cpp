// The command string as Windows hands it over: in UTF-16, to be carried into the ANSI code page
// (1252 here). Wine reads its Linux arguments as UTF-8, so these tests give the program any
// character they like. A character the code page lacks must stop the run with a report that
// names it, never turn into a look-alike: a full-width "｜" or "＝" must not become a pair
// separator, a full-width quote must not change how the line is split, an omega must not become
// an O. The characters 1252 has arrive as its bytes.
#include <gtest/gtest.h>

#include <chrono>

#include "tests/support/ExpectedTexts.h"
#include "tests/windows/WineProgram.h"

namespace {

const WineRunOptions kUtf8Arguments{.utf8Arguments = true};
const std::string kEarlierOutput = "output of an earlier run\r\n";

// A program folder with an input and the output of an earlier run.
struct PreparedFolder {
  WineProgramFolder folder;
  PreparedFolder(const std::string& raw = "xay\r\n") {
    WriteFileBytes(folder.File("RawData.txt"), raw);
    WriteFileBytes(folder.File("ModData.txt"), kEarlierOutput);
  }
  std::string Trace() const { return ReadFileBytes(folder.File("DBug.txt")); }
  std::string TraceOf(const std::string& commStr) const {
    return folder.WindowsFile("") + "\r\n\r\n" + commStr + "\r\n";
  }
};

}  // namespace

TEST(WineCommandLine, ACharacterTheCodePageLacksIsAnErrorNeverALookAlike) {
  // commStr in UTF-8; trace: line 3 of DBug.txt, "?" where a character could not be carried.
  struct Case { std::string name, commStr, character, trace; };
  const Case cases[] = {
      {"full-width vertical line", "a=A｜x=X|::SOE=F", "U+FF5C", "a=A?x=X|::SOE=F"},
      {"full-width equals sign", "a＝A|::SOE=F", "U+FF1D", "a?A|::SOE=F"},
      // With best fit the line would be split at the quotes: "x" as argument 1, y"=z" after it.
      {"full-width quotation mark", "x＂ y＂=z|::SOE=F", "U+FF02", "x? y?=z|::SOE=F"},
      {"Greek capital omega", "Ω=omega|::SOE=F", "U+03A9", "?=omega|::SOE=F"},
      {"the first of several is named", "a＝A｜x＝X｜Ω=omega|::SOE=F", "U+FF1D",
       "a?A?x?X?" "?=omega|::SOE=F"},  // two literals: "??=" is a trigraph
      {"a character beyond 16 bits", "𝄞=clef|::SOE=F", "U+1D11E", "?=clef|::SOE=F"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    PreparedFolder run;
    EXPECT_EQ(run.folder.Run({c.commStr}, std::chrono::seconds(60), kUtf8Arguments), 0);
    EXPECT_EQ(ReadFileBytes(run.folder.File("ScrubSemaphore.txt")),
              expected::UncarriedStatus(c.character, "1252"));
    EXPECT_EQ(ReadFileBytes(run.folder.File("ModData.txt")), kEarlierOutput);
    EXPECT_EQ(run.Trace(), run.TraceOf(c.trace));
  }
}

TEST(WineCommandLine, CharactersOfTheCodePageArriveAsItsBytes) {
  // é is 0xE9 and € is 0x80 in 1252.
  PreparedFolder run("cafe 5 EUR\r\n");
  EXPECT_EQ(run.folder.Run({"cafe=café|EUR=€|::SOE=F"}, std::chrono::seconds(60), kUtf8Arguments),
            0);
  EXPECT_EQ(ReadFileBytes(run.folder.File("ScrubSemaphore.txt")), expected::kSuccess);
  EXPECT_EQ(ReadFileBytes(run.folder.File("ModData.txt")), "caf\xE9 5 \x80\r\n");
  EXPECT_EQ(run.Trace(), run.TraceOf("cafe=caf\xE9|EUR=\x80|::SOE=F"));
}

TEST(WineCommandLine, WhenTheAnsiCodePageIsUtf8EveryCharacterIsCarried) {
  // Wine takes UTF-8 (65001) as the ANSI code page of a language that has none of its own, as
  // Windows does with its "Use Unicode UTF-8" setting: the same characters then arrive whole.
  PreparedFolder run("a｜b Ω 𝄞\r\n");
  EXPECT_EQ(run.folder.Run({"｜=::VL|Ω=omega|𝄞=clef|::SOE=F"}, std::chrono::seconds(60),
                           {.locale = "hi_IN.UTF-8", .utf8Arguments = true}),
            0);
  EXPECT_EQ(ReadFileBytes(run.folder.File("ScrubSemaphore.txt")), expected::kSuccess);
  EXPECT_EQ(ReadFileBytes(run.folder.File("ModData.txt")), "a|b omega clef\r\n");
  EXPECT_EQ(run.Trace(), run.TraceOf("｜=::VL|Ω=omega|𝄞=clef|::SOE=F"));
}

TEST(WineCommandLine, WithDialogsOnTheErrorBoxIsAnsweredAndTheRunEnds) {
  const XTools x;
  PreparedFolder run;
  ChildProcess program = run.folder.Start({"a｜b=c"}, kUtf8Arguments);
  const std::optional<ScreenWindow> box = WaitForBox(x, "Error");
  ASSERT_TRUE(box) << run.folder.Stderr();
  // The box is still up: nothing is written until it is answered.
  EXPECT_FALSE(Exists(run.folder.File("ScrubSemaphore.txt")));
  EXPECT_TRUE(AnswerBox(x, *box, {{"Return"}}));
  EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 0);
  EXPECT_EQ(ReadFileBytes(run.folder.File("ScrubSemaphore.txt")),
            expected::UncarriedStatus("U+FF5C", "1252"));
  EXPECT_EQ(ReadFileBytes(run.folder.File("ModData.txt")), kEarlierOutput);
}
