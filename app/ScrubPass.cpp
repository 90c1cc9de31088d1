// The scrub pass: read the input text, cut the window the options choose, apply the pairs,
// write the output text, then report and close.
#include <memory>

#include "app/ScrubOps.h"
#include "lib/FileOps.h"
#include "lib/ScrubDefs.h"
#include "lib/StringsOps.h"
#include "platform/StringList.h"
#include "platform/Strings.h"

using namespace platform;
using StringsOps::cNL;
using StringsOps::cQD;

namespace {

std::string JoinLines(std::initializer_list<std::string_view> lines) {
  std::string text;
  for (std::string_view line : lines) {
    if (!text.empty()) text += cNL;
    text += line;
  }
  return text;
}

TextPos Length(const std::string& s) { return static_cast<TextPos>(s.size()); }

}  // namespace

void TQuillomarForm::ReadAndScrub() {
  if (IsFileInUse(FOutFile)) {
    const std::string ErrStr =
        JoinLines({"         The ModData.txt file is in use",
                   "Click the Start button on the CloseFile script to close it",
                   "and then click the Retry button here to try again.",
                   "Otherwise, click Abort to cancel this program and then",
                   "click the Start button on the CloseFile script. Then try",
                   "running your script again."});
    // Asked once: Retry goes on without testing again; the test before saving catches a file
    // that is still held.
    if (FStopOnError) {
      if (ShowErrorDialog(ErrStr, TMsgDlgButtons::AbortRetry) == TModalResult::mrAbort) {
        FProgState = ScrubDefs::ErrorState;
        FErrorType = Error_Type::etModFileInUse;
      } else {
        FErrorType = Error_Type::etNone;
      }
    }
  }

  if (FProgState != ScrubDefs::ErrorState) {
    SeparateCommStr();

    // The list is released however the steps below end.
    auto WebData = std::make_unique<TStringList>();
    WebData->LoadFromFile(FInFile);
    // The text moves from step to step; only a window smaller than the text is a copy.
    std::string TempStr = CutWindow(WebData->TakeText());
    ApplyPairs(TempStr);
    WebData->SetText(std::move(TempStr));

    if (IsFileInUse(FOutFile)) {
      const std::string ErrStr =
          JoinLines({"        The ModData.txt file is still in use",
                     "A new ModData.txt file will NOT be generated. One more",
                     "thing to try is to save your work in the Project and",
                     "then close the project and re-open it and try again."});
      FErrorType = Error_Type::etModFileInUse;
      FProgState = ScrubDefs::ErrorState;
      ShowErrorDialog(ErrStr, TMsgDlgButtons::OK);
    }
    if (FProgState != ScrubDefs::ErrorState) WebData->SaveToFile(FOutFile);
    FileOps::FreeSafe(WebData);
  }

  WriteStatusReport();
  Close();
}

// The window of the input text that the options choose; empty for an empty text or a failed run.
std::string TQuillomarForm::CutWindow(std::string InputText) {
  if (InputText.empty() || FProgState == ScrubDefs::ErrorState) return {};
  TextPos TheCount = FStrCount;
  TextPos StartPos = FStartPos;

  // A start position given by option takes precedence over the start text.
  if (!FStartText.empty() && StartPos < 1) {
    if (FSTTCaseSensitive) {
      StartPos = Pos(FStartText, InputText);
    } else {
      // The lower-case text is searched without making a lower-case copy of it.
      FStartText = LowerCase(FStartText);
      StartPos = PosExInLowerCase(FStartText, InputText, 1);
    }
    if (StartPos == 0) {
      const std::string ErrStr =
          JoinLines({"The search string " + std::string(1, cQD) + FStartText +
                         std::string(1, cQD) + " could not be found",
                     "A new ModData.txt file will be generated, however the",
                     "text processed will be from the start of the RawData file."});
      FErrorType = Error_Type::etStartSrchFail;
      if (ShowErrorDialog(ErrStr, TMsgDlgButtons::OKAbort) == TModalResult::mrAbort)
        FProgState = ScrubDefs::ErrorState;
    }
  }

  if (!FEndText.empty() && FStrCount < 1 && FProgState != ScrubDefs::ErrorState) {
    // The search begins Length(FEndText) characters past StartPos, but never before the text.
    const TextPos searchFrom = std::max<TextPos>(1, Length(FEndText) + StartPos);
    TextPos EndPos;
    if (FENTCaseSensitive) {
      EndPos = PosEx(FEndText, InputText, searchFrom);
    } else {
      FEndText = LowerCase(FEndText);
      EndPos = PosExInLowerCase(FEndText, InputText, searchFrom);
    }
    if (EndPos > 0 && EndPos > StartPos) {
      TheCount = Length(FEndText) + EndPos - StartPos;
    } else {
      TheCount = Length(InputText) - StartPos + 1;
      const std::string ErrStr =
          JoinLines({"The search string " + std::string(1, cQD) + FEndText +
                         std::string(1, cQD) + " could not be found",
                     "A new ModData.txt file will be generated, however",
                     "the text processed will be to the end of the RawData file."});
      FErrorType = Error_Type::etEndSrchFail;
      ShowErrorDialog(ErrStr, TMsgDlgButtons::OK);
    }
  }

  if (Length(InputText) < FStartPos && FProgState != ScrubDefs::ErrorState) {
    const std::string ErrStr =
        JoinLines({"The Start Position sent is beyond the end of the file ",
                   "A new ModData.txt file will be generated, however the ",
                   "text processed will be from the start of the RawData file."});
    FErrorType = Error_Type::etPosBeyondEOF;
    TheCount = 0;
    ShowErrorDialog(ErrStr, TMsgDlgButtons::OK);
  }

  if (FProgState == ScrubDefs::ErrorState) return {};
  if (TheCount < 1) return InputText;  // moved out, not copied
  return MidStr(InputText, StartPos, TheCount);
}

// Pairs 0 to 99 in table order, each on the result of the ones before; pairs with an empty
// left string replace nothing.
void TQuillomarForm::ApplyPairs(std::string& TempStr) const {
  const TReplaceFlags flags = FRCSCaseSensitive ? TReplaceFlags::rfReplaceAll
                                                : TReplaceFlags::rfReplaceAllIgnoreCase;
  std::vector<TReplacement> pairs;
  for (int TheIndex = 0; TheIndex < MaxPair; ++TheIndex) {
    const std::string& OldPat = FStrPairs[static_cast<std::size_t>(TheIndex)].pLeftStr;
    const std::string& NewPat = FStrPairs[static_cast<std::size_t>(TheIndex)].pRightStr;
    if (!OldPat.empty()) pairs.push_back({OldPat, NewPat});
  }
  StringReplaceSequence(TempStr, pairs, flags);
}
