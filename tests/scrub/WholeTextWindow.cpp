#include "tests/scrub/WholeTextWindow.h"

#include <algorithm>

#include "platform/Strings.h"
#include "scrub/Failures.h"

using namespace platform;

namespace reference {
namespace {

TextPos Length(const std::string& s) { return static_cast<TextPos>(s.size()); }

}  // namespace

std::string CutWindow(std::string InputText, const RunOptions& Options, RunStatus& Status,
                      Prompt& Asked) {
  if (InputText.empty() || Status.Stopped()) return {};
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
    if (StartPos == 0) Meet(Status, Error_Type::etStartSrchFail, {StartText}, Options, Asked);
  }

  if (!Options.EndText.empty() && Options.StrCount < 1 && !Status.Stopped()) {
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
      Meet(Status, Error_Type::etEndSrchFail, {EndText}, Options, Asked);
    }
  }

  if (Length(InputText) < Options.StartPos && !Status.Stopped()) {
    TheCount = 0;
    Meet(Status, Error_Type::etPosBeyondEOF, {}, Options, Asked);
  }

  if (Status.Stopped()) return {};
  if (TheCount < 1) return InputText;  // moved out, not copied
  return MidStr(InputText, StartPos, TheCount);
}

}  // namespace reference
