/*
 * Feeds pairs to ProcessControls and compares the rewritten pair, the options, the outcome and the
 * scripted desktop with what is expected. Most tests write a pair straight into StrPairs and pass
 * its index; two take a command string through SeparateCommStr instead. Read gathers the options,
 * the form's alpha and the guard's text into one Fields value, so a table row also checks the
 * settings it does not name. Options and error state carry over from pair to pair, so each table
 * row gets a new run.
 */
#include <gtest/gtest.h>

#include "platform/Exceptions.h"
#include "lib/ScrubDefs.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/FormFixture.h"

using platform::TModalResult;
using platform::TMsgDlgButtons;
using namespace std::string_literals;

namespace {

// Fields a pair may change, with their start-up values.
struct Fields {
  // Read fills these by position and the tables name them in declaration order. Two neighbours of
  // the same type swapped here would still compile in Read and change places unnoticed.
  std::string startText, endText;
  std::int32_t startPos = 0, count = 0;
  bool sttCase = true, entCase = true, rcsCase = true, stopOnError = true;
  int alpha = 0;
  std::string timesThru;  // non-empty: the loop guard stopped the pair with this text
};

// A row that leaves out fields expects the start-up values: no option changed and no guard stop.
struct ControlCase {
  std::string left, right;
  std::string expectedLeft, expectedRight;
  Fields fields;
};

// ErrorValues is read only when the guard stopped the pair, because at(0) throws on an empty list.
Fields Read(InProcessRun& run) {
  const RunRecord& r = run.Fields().Run();
  const RunOptions& o = r.Options;
  const bool guarded = r.Outcome.ErrorType == Error_Type::etTimesThruExceeded;
  return {o.StartText,        o.EndText,          o.StartPos,
          o.StrCount,         o.STTCaseSensitive, o.ENTCaseSensitive,
          o.RCSCaseSensitive, o.StopOnError,      run.Form().AlphaBlendValue(),
          guarded ? r.Outcome.ErrorValues.at(0) : std::string()};
}

// EXPECT_EQ compares through this, so a field added to the struct but not here would go unchecked.
bool operator==(const Fields& a, const Fields& b) {
  return a.startText == b.startText && a.endText == b.endText && a.startPos == b.startPos &&
         a.count == b.count && a.sttCase == b.sttCase && a.entCase == b.entCase &&
         a.rcsCase == b.rcsCase && a.stopOnError == b.stopOnError && a.alpha == b.alpha &&
         a.timesThru == b.timesThru;
}

// GoogleTest finds this by argument-dependent lookup, so it has to stay in the namespace of
// Fields; otherwise a failed comparison would not show the values by name.
void PrintTo(const Fields& f, std::ostream* os) {
  *os << "{start '" << f.startText << "' end '" << f.endText << "' pos " << f.startPos
      << " count " << f.count << " stt " << f.sttCase << " ent " << f.entCase << " rcs "
      << f.rcsCase << " soe " << f.stopOnError << " alpha " << f.alpha << " guard '"
      << f.timesThru << "'}";
}

}  // namespace

TEST(ProcessControls, DispatchTable) {
  // In the numeric rows 321 is 256 + 65, so its low 8 bits give 65, 'A', and 256 gives 0. ::013 is
  // read as decimal 13, a carriage return, not as octal 11. The s suffix keeps the NUL character,
  // which a plain literal would lose by ending the string there.
  const ControlCase cases[] = {
      // Named control codes: every occurrence of the upper-case token.
      {"::LF", "::SP", "\n", " "},
      {"::CR::LF", "::QD", "\r\n", "\""},
      {"::DUS", "::SP", "$", " "},
      {"::LP::RP::LB::RB", "::SR::SL::VL", "(){}", "/\\|"},
      {"::SL::QD", "::SP", "\\\"", " "},         // two passes: ::SL, then ::QD
      {"::SPx::SP", "a::NULb", " x ", "ab"},      // one pass expands every occurrence
      {"::NULL", "::QDx", "L", "\"x"},
      {"E", "e", "E", "e"},                       // no code, nothing changes
      {"", "", "", ""},
      // Numeric codes: the low 8 bits of the number.
      {"::65", "::321", "A", "A"},
      {"::0", "::256", "\0"s, "\0"s},
      {"::65abc7", "::013", "Aabc7", "\r"},
      {"::13::10", "::1::13", "\r\n", "\x01\x01" "3"},  // ::1 also takes the start of ::13
      // Option codes empty their string and set a field; letters in either case.
      {"::STT", "Some Text", "", "Some Text", {.startText = "Some Text"}},
      {"::ENT", "Some End Text", "", "Some End Text", {.endText = "Some End Text"}},
      {"::STF", "::QDabc", "", "\"abc", {.startText = "\"abc", .sttCase = false}},
      {"::enf", "x", "", "x", {.endText = "x", .entCase = false}},
      {"x::STTy", "Some", "", "Some", {.startText = "Some"}},
      {"::stt", "lower", "", "lower", {.startText = "lower"}},
      {"::STX", "abc", "", "abc"},
      {"::ST", "abc", "", "abc"},
      {"::ENQ", "abc", "", "abc"},
      {"::CNT", "500", "", "500", {.count = 500}},
      {"::cn", "-3", "", "-3", {.count = -3}},
      {"::STP", "12", "", "12", {.startPos = 12}},
      {"::STP", "", "", "", {}},                  // an empty value gives the default 0
      {"::RCS", "False", "", "False", {.rcsCase = false}},
      {"::rc", "f", "", "f", {.rcsCase = false}},
      {"::SOE", "F", "", "F", {.stopOnError = false}},
      {"::soe", "f", "", "f", {.stopOnError = false}},
      {"::SOE", "T", "", "T", {}},
      {"::SOE", "", "", "", {}},
      {"abc", "::SOE", "abc", "", {}},            // the value begins with ':' so dialogs stay on
      {"::VIS", "T", "", "T", {.alpha = 255}},
      {"::vi", "true", "", "true", {.alpha = 255}},
      {"::VIS", "F", "", "F", {.alpha = 0}},
      {"::VIS", "x", "", "x", {.alpha = 0}},
      // The loop guard: seven passes that change nothing stop the pair as it was.
      {"::RCS", "True", "::RCS", "True", {.timesThru = "::RCS"}},
      {"::XY", "b", "::XY", "b", {.timesThru = "::XY"}},
      {"abc::XY::SP", "b", "abc::XY::SP", "b", {.timesThru = "::XY::SP"}},
      {"::sp", "b", "::sp", "b", {.timesThru = "::sp"}},
      {":::SP", "b", ":::SP", "b", {.timesThru = ":::SP"}},
      {"ab::", "b", "ab::", "b", {.timesThru = "::"}},
      {"::Dx", "b", "::Dx", "b", {.timesThru = "::Dx"}},
      {"::QE", "b", "::QE", "b", {.timesThru = "::QE"}},
      {"::NUx", "b", "::NUx", "b", {.timesThru = "::NUx"}},
      // Left side stored, right side stopped: no start text.
      {"::STT", "::XY", "", "::XY", {.timesThru = "::XY"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(testing::PrintToString(c.left) + " = " + testing::PrintToString(c.right));
    InProcessRun run("unused=x");
    run.Start();
    auto f = run.Fields();
    f.Run().StrPairs[3] = {c.left, c.right};
    f.ProcessControls(3);
    EXPECT_EQ(f.Run().StrPairs[3].pLeftStr, c.expectedLeft);
    EXPECT_EQ(f.Run().StrPairs[3].pRightStr, c.expectedRight);
    EXPECT_EQ(Read(run), c.fields);
    // A guard text in the row decides both the expected error type and whether one box or none is
    // shown.
    const bool guarded = !c.fields.timesThru.empty();
    EXPECT_EQ(f.Run().Outcome.ErrorType,
              guarded ? Error_Type::etTimesThruExceeded : Error_Type::etNone);
    EXPECT_EQ(run.Desktop().Boxes.size(), guarded ? 1u : 0u);
  }
}

TEST(ProcessControls, LoopGuardMessageAndAbort) {
  InProcessRun run("unused=x");
  run.Start();
  auto f = run.Fields();
  run.Desktop().Answers = {TModalResult::mrAbort};
  f.Run().StrPairs[0] = {"::XY", "b"};
  // Both sides hold codes that would normally be acted on, so finding them unchanged shows that
  // the pair was skipped.
  f.Run().StrPairs[1] = {"::SP", "::STT"};
  f.ProcessControls(0);
  f.ProcessControls(1);

  ASSERT_EQ(run.Desktop().Boxes.size(), 1u);
  const auto& box = run.Desktop().Boxes[0].Box;
  EXPECT_EQ(box.Text, expected::CodeNotFoundBox("::XY"));
  EXPECT_EQ(box.Buttons, TMsgDlgButtons::OKAbort);
  EXPECT_EQ(box.X, run.Form().Left());
  EXPECT_EQ(box.Y, run.Form().Top());
  // The beep is the last entry but one: exactly one entry follows it in the log.
  EXPECT_EQ(run.Desktop().Log.end()[-2], "beep");
  EXPECT_EQ(f.Run().Outcome.State, ScrubDefs::ProgState::Error);
  // After Abort every later pair is left as it was.
  EXPECT_EQ(f.Run().StrPairs[1].pLeftStr, "::SP");
  EXPECT_EQ(f.Run().StrPairs[1].pRightStr, "::STT");
}

TEST(ProcessControls, LoopGuardWithDialogsOffOnlyRecords) {
  InProcessRun run("unused=x");
  run.Start();
  auto f = run.Fields();
  f.Run().Options.StopOnError = false;
  f.Run().StrPairs[0] = {"::XY", "b"};
  f.ProcessControls(0);
  EXPECT_TRUE(run.Desktop().Boxes.empty());
  EXPECT_EQ(f.Run().Outcome.ErrorType, Error_Type::etTimesThruExceeded);
  // Unlike after Abort, the state stays Normal: a guard stop alone does not put the run in error.
  EXPECT_EQ(f.Run().Outcome.State, ScrubDefs::ProgState::Normal);
}

TEST(ProcessControls, OptionsAcrossPairs) {
  struct Case { std::string commStr; Fields fields; };
  // These rows show what a single pair cannot. After ::VIS=T the alpha is 255, and ::VIS=? leaves
  // it there, so an unknown value is ignored rather than read as F. In the last row the start text
  // is stored with its ::SP already expanded, giving "x y".
  const Case cases[] = {
      {"::CNT=5|::CNT=7", {.count = 7}},                                 // later one wins
      {"::STF=a|::STT=b", {.startText = "b", .sttCase = false}},         // flags only clear
      {"::ENF=a|::ENT=b", {.endText = "b", .entCase = false}},
      {"::SOE=F|::SOE=T", {}},                                           // dialogs both ways
      {"::VIS=T|::VIS=F", {.alpha = 0}},
      {"::VIS=T|::VIS=?", {.alpha = 255}},
      {"::STP=3|::STT=x::SPy", {.startText = "x y", .startPos = 3}},
  };
  for (const auto& c : cases) {
    InProcessRun run(c.commStr);
    run.Start();
    run.Fields().SeparateCommStr();
    EXPECT_EQ(Read(run), c.fields) << c.commStr;
  }
}

TEST(ProcessControls, VisibilityReachesTheWindow) {
  InProcessRun run("::VIS=T|a=b");
  run.Start();
  run.Fields().SeparateCommStr();
  // Read sees the form's own value; this is the one that arrived at the desktop.
  EXPECT_EQ(run.Desktop().Alpha, 255);
}

TEST(ProcessControls, NothingChangesOnceTheRunFailed) {
  InProcessRun run("unused=x");
  run.Start();
  auto f = run.Fields();
  // Set by hand with no error type recorded, so the state alone must hold the pair back.
  f.Run().Outcome.State = ScrubDefs::ProgState::Error;
  f.Run().StrPairs[0] = {"::STT", "x::SP"};
  f.ProcessControls(0);
  EXPECT_EQ(f.Run().StrPairs[0].pLeftStr, "::STT");
  EXPECT_EQ(f.Run().StrPairs[0].pRightStr, "x::SP");
  EXPECT_EQ(Read(run), Fields{});
}

// 2147483648 is one more than the largest 32-bit integer, 2147483647. A numeric code has to fit
// that range too, before its low 8 bits are taken. An option's value must be a number to its end,
// so 12x is refused, whereas a code such as ::65abc7 stops at its last digit and keeps the rest as
// text.
TEST(ProcessControls, ANumberThatIsNotAn32BitIntegerIsRaisedNamingIt) {
  struct Case { std::string left, right, named; };
  const Case cases[] = {{"::CNT", "abc", "'abc'"},
                        {"::STP", "12x", "'12x'"},
                        {"::STP", "2147483648", "'2147483648'"},
                        {"::99999999999", "", "'99999999999'"}};
  for (const auto& c : cases) {
    InProcessRun run("unused=x");
    run.Start();
    auto f = run.Fields();
    f.Run().StrPairs[0] = {c.left, c.right};
    try {
      f.ProcessControls(0);
      // Reached only when nothing was thrown; an exception of another type passes the handler
      // below and fails the test as well.
      ADD_FAILURE() << c.left << "=" << c.right << " was accepted";
    } catch (const platform::EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}
