// Splitting the command string into the pair table, and expanding the control codes and
// applying the option codes of each pair.
#include <algorithm>
#include <cctype>

#include "app/ScrubOps.h"
#include "lib/ScrubDefs.h"
#include "lib/StringsOps.h"
#include "platform/Strings.h"

using namespace platform;
using namespace StringsOps;

namespace {

char UpperLetter(const std::string& s, std::size_t i) {
  return i < s.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s[i]))) : '\0';
}

bool BeginsWith(const std::string& s, char upperLetter) { return UpperLetter(s, 0) == upperLetter; }

void ReplaceToken(std::string& WorkStr, std::string_view Token, std::string_view Replacement) {
  WorkStr = StringReplace(WorkStr, Token, Replacement, TReplaceFlags::rfReplaceAll);
}

void ReplaceToken(std::string& WorkStr, std::string_view Token, char Replacement) {
  ReplaceToken(WorkStr, Token, std::string_view(&Replacement, 1));
}

}  // namespace

void TQuillomarForm::SeparateCommStr() {
  const std::vector<std::string> elements = Explode("|", FCommStr, 0);
  for (std::size_t i = 0; i < elements.size() && i <= MaxPair; ++i) {
    const int TheIndex = static_cast<int>(i);
    const std::vector<std::string> pairElements = Explode("=", elements[i], 0);
    if (pairElements.size() >= 2) {
      Str_Pair& pair = FStrPairs[i];
      pair.pLeftStr = pairElements[0];
      pair.pRightStr = pairElements[1];
      for (std::size_t k = 2; k < pairElements.size(); ++k) pair.pRightStr += "=" + pairElements[k];
    }
    ProcessControls(TheIndex);
  }
  // The pass applies slots 0 to MaxPair - 1 only, and elements beyond the table have no slot:
  // say so rather than drop them unnoticed. An option in the last slot has done its work. An
  // error met while the pairs were read is the one the run reports.
  const bool pairInLastSlot = !FStrPairs[MaxPair].pLeftStr.empty();
  const bool elementsBeyond =
      std::any_of(elements.begin() + std::min<std::size_t>(elements.size(), MaxPair + 1),
                  elements.end(), [](const std::string& e) { return !e.empty(); });
  if ((pairInLastSlot || elementsBeyond) && FErrorType == Error_Type::etNone)
    FErrorType = Error_Type::etTooManyPairs;
}

void TQuillomarForm::ProcessControls(int TheIndex) {
  if (FProgState == ScrubDefs::ErrorState) return;
  bool SetStartStr = false;
  bool SetEndStr = false;
  Str_Pair& pair = FStrPairs[static_cast<std::size_t>(TheIndex)];
  std::string WorkStr;

  // Option values come from the right string as stored, still unexpanded, for either side.
  if (!ProcessSide(pair.pLeftStr, pair.pRightStr, WorkStr, SetStartStr, SetEndStr)) return;
  pair.pLeftStr = WorkStr;

  if (!ProcessSide(pair.pRightStr, pair.pRightStr, WorkStr, SetStartStr, SetEndStr)) return;
  pair.pRightStr = WorkStr;
  if (SetStartStr) FStartText = pair.pRightStr;
  if (SetEndStr) FEndText = pair.pRightStr;
}

// Expands the codes of one side into WorkStr. False when the loop guard stopped it.
bool TQuillomarForm::ProcessSide(const std::string& Side, const std::string& RightStr,
                                 std::string& WorkStr, bool& SetStartStr, bool& SetEndStr) {
  WorkStr = Side;
  int TimesThru = 0;
  // Each pass acts on the first "::" only. A pass either shortens the string or leaves it as it
  // was; an unchanged string would give the same pass again, so such passes are counted.
  while (TextPos at = Pos(CtrlPrefix, WorkStr)) {
    const std::string TheStr = WorkStr.substr(static_cast<std::size_t>(at - 1 + CtrlPrefixLen));
    const std::string before = WorkStr;
    ActOnCode(TheStr, WorkStr, RightStr, SetStartStr, SetEndStr);
    if (WorkStr == before && ++TimesThru > MaxTimesThru) {
      StopInLoopGuard(TheStr);
      return false;
    }
  }
  return true;
}

void TQuillomarForm::ActOnCode(const std::string& TheStr, std::string& WorkStr,
                               const std::string& RightStr, bool& SetStartStr, bool& SetEndStr) {
  if (!TheStr.empty() && std::isdigit(static_cast<unsigned char>(TheStr[0]))) {
    std::size_t digits = 0;
    while (digits < TheStr.size() && std::isdigit(static_cast<unsigned char>(TheStr[digits])))
      ++digits;
    const std::string TheNumStr = TheStr.substr(0, digits);
    const char TheChar = static_cast<char>(SetIntVal(TheNumStr, 0) & 0xFF);
    ReplaceToken(WorkStr, std::string(CtrlPrefix) + TheNumStr, TheChar);
    return;
  }
  const char second = UpperLetter(TheStr, 1);
  const char third = UpperLetter(TheStr, 2);
  auto empty = [&WorkStr] { WorkStr.clear(); };
  switch (UpperLetter(TheStr, 0)) {
    case 'C':
      if (second == 'N') {
        FStrCount = SetIntVal(RightStr, 0);
        empty();
      } else if (second == 'R') {
        ReplaceToken(WorkStr, "::CR", cCR);
      }
      break;
    case 'D':
      ReplaceToken(WorkStr, "::DUS", cDUS);
      break;
    case 'E':
      if (second == 'N') {
        if (third == 'F') {
          SetEndStr = true;
          FENTCaseSensitive = false;
        } else if (third == 'T') {
          SetEndStr = true;
        }
        empty();
      }
      break;
    case 'L':
      if (second == 'B') ReplaceToken(WorkStr, "::LB", cLB);
      else if (second == 'F') ReplaceToken(WorkStr, "::LF", cLF);
      else if (second == 'P') ReplaceToken(WorkStr, "::LP", cLP);
      break;
    case 'N':
      if (second == 'U') ReplaceToken(WorkStr, "::NUL", "");
      break;
    case 'Q':
      ReplaceToken(WorkStr, "::QD", cQD);
      break;
    case 'R':
      if (second == 'B') {
        ReplaceToken(WorkStr, "::RB", cRB);
      } else if (second == 'C') {
        // The one option that stays in the string when its value does not switch it.
        if (BeginsWith(RightStr, 'F')) {
          FRCSCaseSensitive = false;
          empty();
        }
      } else if (second == 'P') {
        ReplaceToken(WorkStr, "::RP", cRP);
      }
      break;
    case 'S':
      if (second == 'L') {
        ReplaceToken(WorkStr, "::SL", cSL);
      } else if (second == 'O') {
        FStopOnError = !BeginsWith(RightStr, 'F');
        empty();
      } else if (second == 'P') {
        ReplaceToken(WorkStr, "::SP", cSP);
      } else if (second == 'R') {
        ReplaceToken(WorkStr, "::SR", cSR);
      } else if (second == 'T') {
        if (third == 'F') {
          SetStartStr = true;
          FSTTCaseSensitive = false;
        } else if (third == 'T') {
          SetStartStr = true;
        } else if (third == 'P') {
          FStartPos = SetIntVal(RightStr, 0);
        }
        empty();
      }
      break;
    case 'V':
      if (second == 'I') {
        if (BeginsWith(RightStr, 'T')) SetAlphaBlendValue(255);
        else if (BeginsWith(RightStr, 'F')) SetAlphaBlendValue(0);
        empty();
      } else if (second == 'L') {
        ReplaceToken(WorkStr, "::VL", cVL);
      }
      break;
    default:
      break;
  }
}

void TQuillomarForm::StopInLoopGuard(const std::string& TheStr) {
  FErrorType = Error_Type::etTimesThruExceeded;
  FTimesThruStr = std::string(CtrlPrefix) + TheStr;
  const std::string message = "ERROR: Could not find  " + FTimesThruStr + std::string(cNL) +
                              "Check the spelling and format of the entries in " +
                              std::string(cNL) + "your parameters string.";
  if (ShowErrorDialog(message, TMsgDlgButtons::OKAbort) == TModalResult::mrAbort)
    FProgState = ScrubDefs::ErrorState;
}

std::int32_t TQuillomarForm::SetIntVal(const std::string& TheStr, std::int32_t TheDefault) {
  return TheStr.empty() ? TheDefault : StrToInt(TheStr);
}
