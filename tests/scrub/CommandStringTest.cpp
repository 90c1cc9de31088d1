/*
 * Command strings are run through SeparateCommStr, and the resulting pairs, options, status and
 * boxes are compared with tables of expected values. One helper object holds the status, a prompt
 * with prepared answers and the parsed result, so a test can look at each after the parse. Pairs
 * are worked through from left to right against that shared status, which is why several tests put
 * pairs in one string and check what an earlier one leaves for a later one. The last tests reduce
 * the result to its filled slots to check the splitting alone.
 */
#include <gtest/gtest.h>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "scrub/CommandString.h"
#include "tests/support/ExpectedTexts.h"
#include "tests/support/RecordedPrompt.h"

using namespace scrub;

using scrub::BoxAnswer;
using scrub::BoxButtons;
using namespace std::string_literals;

namespace {

// Fields a pair may change, with their start-up values.
struct Fields {
  std::string startText, endText;
  std::int32_t startPos = 0, count = 0;
  bool sttCase = true, entCase = true, rcsCase = true, stopOnError = true;
  // Empty until a pair sets it, so no wish about the window stays distinct from a wish to hide it.
  std::optional<bool> visible;
  std::string timesThru;  // non-empty: the loop guard stopped the pair with this text
};

// One pair as written, its two strings after the codes are worked through, and the fields it
// leaves. A row that names no fields expects the start-up values.
struct ControlCase {
  std::string left, right;
  std::string expectedLeft, expectedRight;
  Fields fields;
};

// The command string read in Windows-1252, its boxes answered as the prompt says.
struct Read {
  // Status and prompt must be declared before the parsed result and outlive the call: the parse
  // writes its error and its boxes into them.
  RunStatus status;
  RecordedPrompt prompt;
  ParsedCommand parsed;

  // The third argument is the status the parse starts from, which lets a test begin with a run
  // that has already failed.
  explicit Read(const std::string& commStr, std::vector<BoxAnswer> answers = {},
                RunStatus before = {})
      : status(before), prompt(std::move(answers)) {
    parsed = SeparateCommStr(commStr, platform::CodePage::Windows1252(), status, prompt);
  }
  // Gathers the options and the guard's text into one value, so that a single comparison also
  // catches a field that changed when it should not have.
  Fields Chosen() const {
    const RunOptions& o = parsed.Options;
    // The error value is read just for the guard's own error; at(0) would throw on a status that
    // holds no values.
    const bool guarded = status.ErrorType == Error_Type::etTimesThruExceeded;
    // The values are matched to Fields by position, so a reordering there must be repeated here;
    // neighbouring flags of the same type would swap without a compile error.
    return {o.StartText,        o.EndText,          o.StartPos,
            o.StrCount,         o.STTCaseSensitive, o.ENTCaseSensitive,
            o.RCSCaseSensitive, o.StopOnError,      o.Visible,
            guarded ? status.ErrorValues.at(0) : std::string()};
  }
};

bool operator==(const Fields& a, const Fields& b) {
  return a.startText == b.startText && a.endText == b.endText && a.startPos == b.startPos &&
         a.count == b.count && a.sttCase == b.sttCase && a.entCase == b.entCase &&
         a.rcsCase == b.rcsCase && a.stopOnError == b.stopOnError && a.visible == b.visible &&
         a.timesThru == b.timesThru;
}

// GoogleTest finds this by the argument's namespace and uses it in failure messages.
void PrintTo(const Fields& f, std::ostream* os) {
  *os << "{start '" << f.startText << "' end '" << f.endText << "' pos " << f.startPos
      << " count " << f.count << " stt " << f.sttCase << " ent " << f.entCase << " rcs "
      << f.rcsCase << " soe " << f.stopOnError << " visible " << (f.visible ? (*f.visible ? "T" : "F") : "-") << " guard '"
      << f.timesThru << "'}";
}

}  // namespace

TEST(ProcessControls, DispatchTable) {
  // Expected strings with a NUL need the s suffix, since a plain literal would end at the NUL and
  // compare as empty. "\x01\x01" "3" is in two pieces because a hex escape would take the 3 as
  // another digit. For the low 8 bits, 321 - 256 = 65 gives A, and 256 leaves 0.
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
      {"::VIS", "T", "", "T", {.visible = true}},
      {"::vi", "true", "", "true", {.visible = true}},
      {"::VIS", "F", "", "F", {.visible = false}},
      {"::VIS", "x", "", "x", {}},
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
    // PrintToString escapes control characters, so a row with a NUL or a line break stays readable
    // in the trace.
    SCOPED_TRACE(testing::PrintToString(c.left) + " = " + testing::PrintToString(c.right));
    // In slot 3, after elements that set nothing.
    const Read read("||x|" + c.left + "=" + c.right);
    EXPECT_EQ(read.parsed.StrPairs[3].pLeftStr, c.expectedLeft);
    EXPECT_EQ(read.parsed.StrPairs[3].pRightStr, c.expectedRight);
    EXPECT_EQ(read.Chosen(), c.fields);
    const bool guarded = !c.fields.timesThru.empty();
    EXPECT_EQ(read.status.ErrorType,
              guarded ? Error_Type::etTimesThruExceeded : Error_Type::etNone);
    // Dialogs are on in the rows that reach the guard, so each stop must ask exactly one box.
    EXPECT_EQ(read.prompt.Boxes.size(), guarded ? 1u : 0u);
  }
}

TEST(ProcessControls, LoopGuardMessageAndAbort) {
  // The second pair holds codes on both sides that would otherwise be worked through, so finding
  // it unchanged proves that Abort ended the processing.
  const Read read("::XY=b|::SP=::STT", {BoxAnswer::Abort});
  ASSERT_EQ(read.prompt.Boxes.size(), 1u);
  const AskedBox& box = read.prompt.Boxes[0];
  EXPECT_EQ(box.Text, expected::CodeNotFoundBox("::XY"));
  EXPECT_EQ(box.Buttons, BoxButtons::OKAbort);
  EXPECT_EQ(box.Kind, Error_Type::etTimesThruExceeded);
  EXPECT_EQ(read.status.State, ScrubDefs::ProgState::Error);
  // After Abort every later pair is left as it was.
  EXPECT_EQ(read.parsed.StrPairs[1].pLeftStr, "::SP");
  EXPECT_EQ(read.parsed.StrPairs[1].pRightStr, "::STT");
}

TEST(ProcessControls, LoopGuardWithDialogsOffOnlyRecords) {
  // Switching dialogs off removes the box, but the error type is still recorded and the state
  // stays Normal, so the run can go on.
  const Read read("::SOE=F|::XY=b");
  EXPECT_TRUE(read.prompt.Boxes.empty());
  EXPECT_EQ(read.status.ErrorType, Error_Type::etTimesThruExceeded);
  EXPECT_EQ(read.status.State, ScrubDefs::ProgState::Normal);
}

TEST(ProcessControls, OptionsAcrossPairs) {
  struct Case { std::string commStr; Fields fields; };
  // In the second row ::STF clears the case flag and stores a; ::STT then replaces the text with b
  // but does not set the flag again. A ::VIS value that is neither true nor false, such as ?,
  // keeps the earlier wish.
  const Case cases[] = {
      {"::CNT=5|::CNT=7", {.count = 7}},                                 // later one wins
      {"::STF=a|::STT=b", {.startText = "b", .sttCase = false}},         // flags only clear
      {"::ENF=a|::ENT=b", {.endText = "b", .entCase = false}},
      {"::SOE=F|::SOE=T", {}},                                           // dialogs both ways
      {"::VIS=T|::VIS=F", {.visible = false}},
      {"::VIS=T|::VIS=?", {.visible = true}},
      {"::STP=3|::STT=x::SPy", {.startText = "x y", .startPos = 3}},
  };
  for (const auto& c : cases) EXPECT_EQ(Read(c.commStr).Chosen(), c.fields) << c.commStr;
}

TEST(ProcessControls, ABoxComesWithTheWindowAsWishedSoFar) {
  // Each unknown code asks a box at its place in the sequence: the first comes after ::VIS=T, the
  // second after ::VIS=F, hence true and then false.
  const Read read("::VIS=T|::XY=b|::VIS=F|::QQ=c");
  ASSERT_EQ(read.prompt.Boxes.size(), 2u);
  EXPECT_EQ(read.prompt.WindowWithBox, (std::vector<std::optional<bool>>{true, false}));
}

TEST(ProcessControls, NothingChangesOnceTheRunFailed) {
  RunStatus stopped;
  stopped.State = ScrubDefs::ProgState::Error;
  const Read read("::STT=x::SP", {}, stopped);
  EXPECT_EQ(read.parsed.StrPairs[0].pLeftStr, "::STT");
  EXPECT_EQ(read.parsed.StrPairs[0].pRightStr, "x::SP");
  // The start text must stay empty too: a failed run stores no option, besides leaving the strings
  // alone.
  EXPECT_EQ(read.Chosen(), Fields{});
}

TEST(ProcessControls, ANumberThatIsNotAn32BitIntegerIsRaisedNamingIt) {
  struct Case { std::string left, right, named; };
  // 2147483648 is one more than the largest signed 32-bit value. The last row puts the number in
  // the code itself, so numeric codes are held to the same range as option values.
  const Case cases[] = {{"::CNT", "abc", "'abc'"},
                        {"::STP", "12x", "'12x'"},
                        {"::STP", "2147483648", "'2147483648'"},
                        {"::99999999999", "x", "'99999999999'"}};
  for (const auto& c : cases) {
    try {
      // The parse runs in the constructor, so the object itself is not needed. An exception of
      // another type leaves the loop and fails the test.
      Read(c.left + "=" + c.right);
      ADD_FAILURE() << c.left << "=" << c.right << " was accepted";
    } catch (const platform::EConvertError& e) {
      EXPECT_NE(std::string(e.what()).find(c.named), std::string::npos) << e.what();
    }
  }
}

TEST(CommandString, ExactSoeFAnywhereSwitchesDialogsOffFromTheStart) {
  struct Case { std::string commStr; bool stopOnError; };
  // The search is for the exact text ::SOE=F, not for a whole pair: ::SOE=False and x::SOE=Fy both
  // contain it. Lower-case ::soe=f does not count here, though it clears the option once its pair
  // is processed.
  const Case cases[] = {{"a=b|::SOE=F", false},     {"::SOE=False|a=b", false},
                        {"x::SOE=Fy=z", false},     {"a=b|::soe=f", true},
                        {"a=b|::SOE=T", true},      {"a=b", true}};
  for (const auto& c : cases)
    EXPECT_EQ(CommandString(c.commStr).StartOptions().StopOnError, c.stopOnError) << c.commStr;
}

namespace {

struct Slot { int index; std::string left, right; };

// Splits the command string and returns every slot that is not empty.
std::vector<Slot> FilledSlots(const std::string& commStr) {
  // This is the full parse, control codes included, so the splitting cases use text without ::.
  const Read read(commStr);
  std::vector<Slot> filled;
  // MaxPair is itself a valid index, so the loop includes it.
  for (int i = 0; i <= MaxPair; ++i) {
    const Str_Pair& p = read.parsed.StrPairs[static_cast<std::size_t>(i)];
    // A slot with both strings empty is left out; the kept index shows where the gaps were.
    if (!p.pLeftStr.empty() || !p.pRightStr.empty()) filled.push_back({i, p.pLeftStr, p.pRightStr});
  }
  return filled;
}

bool operator==(const Slot& a, const Slot& b) {
  return a.index == b.index && a.left == b.left && a.right == b.right;
}
void PrintTo(const Slot& s, std::ostream* os) {
  *os << s.index << ":" << s.left << "/" << s.right;
}

}  // namespace

TEST(SeparateCommStr, OneSlotPerElement) {
  struct Case { std::string commStr; std::vector<Slot> slots; };
  // The rows fit one rule: drop one = from the element's end, then split at the first = that
  // remains. So a== becomes a= and gives a with an empty right side, while a= becomes a, has no =
  // left and fills nothing.
  const Case cases[] = {
      {"abc=xyz|def=uvw", {{0, "abc", "xyz"}, {1, "def", "uvw"}}},
      {"a=b=c", {{0, "a", "b=c"}}},
      {"a==b", {{0, "a", "=b"}}},
      {"a==", {{0, "a", ""}}},
      {"a=b==", {{0, "a", "b="}}},
      {"a=b=", {{0, "a", "b"}}},
      {"=b", {{0, "", "b"}}},
      {"==", {}},                       // both strings empty
      {"a=", {}},
      {"abc", {}},
      {"=", {}},
      {"a=b||c=d", {{0, "a", "b"}, {2, "c", "d"}}},   // an empty element keeps its slot
      {"a=b|", {{0, "a", "b"}}},
      {"|a=b", {{1, "a", "b"}}},
      {"x|y=z", {{1, "y", "z"}}},
  };
  for (const auto& c : cases) EXPECT_EQ(FilledSlots(c.commStr), c.slots) << c.commStr;
}

TEST(SeparateCommStr, TheTableHolds101ElementsAndNothingBeyond) {
  std::string commStr;
  // Four elements more than fit: k101 to k104 must vanish without an error or a write over earlier
  // slots.
  for (int i = 0; i < 105; ++i) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about a chain of + on temporaries.
    const std::string n = std::to_string(i);
    commStr.append("k").append(n).append("=v").append(n).append("|");
  }
  const auto slots = FilledSlots(commStr);
  // Stops the test on a wrong size, since front and back are undefined on an empty vector.
  ASSERT_EQ(slots.size(), 101u);
  // The parentheses keep the commas inside the braces from being read as separate macro arguments.
  EXPECT_EQ(slots.front(), (Slot{0, "k0", "v0"}));
  EXPECT_EQ(slots.back(), (Slot{100, "k100", "v100"}));
}
