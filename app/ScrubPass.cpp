// The scrub pass: read the input text, cut the window the options choose, apply the pairs,
// write the output text, then report and close.
#include <cstdint>
#include <cstdio>
#include <memory>

#include "app/ScrubOps.h"
#include "lib/FileOps.h"
#include "platform/StringList.h"
#include "platform/Strings.h"

using namespace platform;

namespace {

TextPos Length(const std::string& s) { return static_cast<TextPos>(s.size()); }

// A character as Unicode names it: U+ and at least four hexadecimal digits.
std::string UnicodeName(std::uint32_t CodePoint) {
  char name[16];
  std::snprintf(name, sizeof name, "U+%04X", static_cast<unsigned>(CodePoint));
  return name;
}

}  // namespace

void TQuillomarForm::ReadAndScrub() {
  RunOutcome& outcome = FRun.Outcome;
  if (const auto& uncarried = FRun.Files.CommStrUncarried) {
    // The command string as the code page has it is not what the caller wrote: none of it is
    // used, and no text is read or written.
    outcome.State = ScrubDefs::ProgState::Error;
    Fail(Failure::UncarriedCharacter,
         {UnicodeName(uncarried->CodePoint), std::to_string(uncarried->CodePage)});
  } else if (IsFileInUse(FRun.Files.OutFile)) {
    // Asked once, and only with dialogs on: Retry goes on without testing again; the test
    // before saving catches a file that is still held.
    if (FRun.Options.StopOnError) {
      if (AskAbout(Failure::ModFileInUse, {}) == TModalResult::mrAbort) {
        outcome.State = ScrubDefs::ProgState::Error;
        Record(Failure::ModFileInUse, {});
      } else {
        outcome.ErrorType = Error_Type::etNone;
      }
    }
  }

  if (!outcome.Stopped()) {
    SeparateCommStr();

    // The list is released however the steps below end.
    auto WebData = std::make_unique<TStringList>();
    WebData->LoadFromFile(FRun.Files.InFile);
    // The text moves from step to step; only a window smaller than the text is a copy.
    std::string TempStr = CutWindow(WebData->TakeText(), FRun.Options);
    TempStr = ApplyPairs(std::move(TempStr), FRun.StrPairs, FRun.Options.RCSCaseSensitive);
    WebData->SetText(std::move(TempStr));

    if (IsFileInUse(FRun.Files.OutFile)) {
      outcome.State = ScrubDefs::ProgState::Error;
      Fail(Failure::ModFileStillInUse);
    }
    if (!outcome.Stopped()) WebData->SaveToFile(FRun.Files.OutFile);
    FileOps::FreeSafe(WebData);
  }

  WriteStatusReport();
  Close();
}

// The window of the input text that the options choose; empty for an empty text or a run that
// was stopped. Searches without case compare lower-case forms: a failure names the text so.
std::string TQuillomarForm::CutWindow(std::string InputText, const RunOptions& Options) {
  if (InputText.empty() || FRun.Outcome.Stopped()) return {};
  TextPos TheCount = Options.StrCount;
  TextPos StartPos = Options.StartPos;

  // A start position given by option takes precedence over the start text.
  if (!Options.StartText.empty() && StartPos < 1) {
    std::string StartText = Options.StartText;
    if (Options.STTCaseSensitive) {
      StartPos = Pos(StartText, InputText);
    } else {
      // The lower-case text is searched without making a lower-case copy of it.
      StartText = LowerCase(StartText);
      StartPos = PosExInLowerCase(StartText, InputText, 1);
    }
    if (StartPos == 0 && Fail(Failure::StartTextNotFound, {StartText}) == TModalResult::mrAbort)
      FRun.Outcome.State = ScrubDefs::ProgState::Error;
  }

  if (!Options.EndText.empty() && Options.StrCount < 1 && !FRun.Outcome.Stopped()) {
    std::string EndText = Options.EndText;
    // The search begins Length(EndText) characters past StartPos, but never before the text.
    const TextPos searchFrom = std::max<TextPos>(1, Length(EndText) + StartPos);
    TextPos EndPos;
    if (Options.ENTCaseSensitive) {
      EndPos = PosEx(EndText, InputText, searchFrom);
    } else {
      EndText = LowerCase(EndText);
      EndPos = PosExInLowerCase(EndText, InputText, searchFrom);
    }
    if (EndPos > 0 && EndPos > StartPos) {
      TheCount = Length(EndText) + EndPos - StartPos;
    } else {
      TheCount = Length(InputText) - StartPos + 1;
      Fail(Failure::EndTextNotFound, {EndText});
    }
  }

  if (Length(InputText) < Options.StartPos && !FRun.Outcome.Stopped()) {
    TheCount = 0;
    Fail(Failure::StartPosBeyondEnd);
  }

  if (FRun.Outcome.Stopped()) return {};
  if (TheCount < 1) return InputText;  // moved out, not copied
  return MidStr(InputText, StartPos, TheCount);
}

// Pairs 0 to 99 in table order, each on the result of the ones before; pairs with an empty
// left string replace nothing.
std::string TQuillomarForm::ApplyPairs(std::string TempStr, const PairTable& Pairs,
                                       bool CaseSensitive) {
  const TReplaceFlags flags =
      CaseSensitive ? TReplaceFlags::rfReplaceAll : TReplaceFlags::rfReplaceAllIgnoreCase;
  std::vector<TReplacement> replacements;
  for (int TheIndex = 0; TheIndex < MaxPair; ++TheIndex) {
    const Str_Pair& pair = Pairs[static_cast<std::size_t>(TheIndex)];
    if (!pair.pLeftStr.empty()) replacements.push_back({pair.pLeftStr, pair.pRightStr});
  }
  StringReplaceSequence(TempStr, replacements, flags);
  return TempStr;
}
