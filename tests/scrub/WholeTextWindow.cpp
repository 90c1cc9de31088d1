#include "tests/scrub/WholeTextWindow.h"

#include <algorithm>

#include "scrub/Failures.h"

namespace reference {
namespace {

using TextPos = std::int64_t;

TextPos Length(const std::string& s) { return static_cast<TextPos>(s.size()); }

std::string LowerCase(std::string s) {
  for (char& c : s)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return s;
}

// The 1-based position of what in s at or after the 1-based from, 0 when it is not there.
TextPos PosEx(const std::string& what, const std::string& s, TextPos from) {
  const std::size_t at = s.find(what, static_cast<std::size_t>(from - 1));
  return at == std::string::npos ? 0 : static_cast<TextPos>(at) + 1;
}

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
      StartPos = PosEx(StartText, InputText, 1);
    } else {
      StartText = LowerCase(StartText);
      StartPos = PosEx(StartText, LowerCase(InputText), 1);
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
      EndPos = PosEx(EndText, LowerCase(InputText), searchFrom);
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
  const TextPos first = StartPos < 1 ? 0 : StartPos - 1;
  if (first >= Length(InputText)) return {};
  return InputText.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(TheCount));
}

}  // namespace reference
