// Splitting the command string into the pair table, and expanding the control codes and
// applying the option codes of each pair.
#include "scrub/CommandString.h"

#include <algorithm>
#include <cctype>
#include <utility>

#include "scrub/StringsOps.h"
#include "platform/Strings.h"
#include "scrub/ControlCodes.h"
#include "scrub/Failures.h"

using namespace platform;
using scrub::StringsOps::Explode;

namespace scrub {

namespace {

char UpperLetter(const std::string& s, std::size_t i) {
  return i < s.size() ? static_cast<char>(std::toupper(static_cast<unsigned char>(s[i]))) : '\0';
}

bool BeginsWith(const std::string& s, char upperLetter) { return UpperLetter(s, 0) == upperLetter; }

void ReplaceToken(std::string& WorkStr, std::string_view Token, std::string_view Replacement) {
  WorkStr = StringReplace(WorkStr, Token, Replacement);
}

std::int32_t SetIntVal(const std::string& TheStr, std::int32_t TheDefault) {
  return TheStr.empty() ? TheDefault : StrToInt(TheStr);
}

// The reading of one command string: the values it fills, and where its failures go.
class CommandReader {
 public:
  CommandReader(ParsedCommand& Parsed, RunStatus& Status, Prompt& Asked)
      : Parsed_(Parsed), Status_(Status), Asked_(Asked) {}

  void ProcessControls(int TheIndex);

 private:
  struct SidesSet {  // which option texts a pair's right string becomes
    bool StartText = false;
    bool EndText = false;
  };
  bool ProcessSide(const std::string& Side, const std::string& RightStr, std::string& WorkStr,
                   SidesSet& Sets);
  void ActOnCode(const std::string& TheStr, std::string& WorkStr, const std::string& RightStr,
                 SidesSet& Sets);
  void ApplyOption(Option Sets, char Detail, const std::string& RightStr, SidesSet& Texts);

  ParsedCommand& Parsed_;
  RunStatus& Status_;
  Prompt& Asked_;
};

void CommandReader::ProcessControls(int TheIndex) {
  if (Status_.Stopped()) return;
  SidesSet Sets;
  Str_Pair& pair = Parsed_.StrPairs[static_cast<std::size_t>(TheIndex)];
  std::string WorkStr;

  // Option values come from the right string as stored, still unexpanded, for either side.
  if (!ProcessSide(pair.pLeftStr, pair.pRightStr, WorkStr, Sets)) return;
  pair.pLeftStr = WorkStr;

  if (!ProcessSide(pair.pRightStr, pair.pRightStr, WorkStr, Sets)) return;
  pair.pRightStr = WorkStr;
  if (Sets.StartText) Parsed_.Options.StartText = pair.pRightStr;
  if (Sets.EndText) Parsed_.Options.EndText = pair.pRightStr;
}

// Expands the codes of one side into WorkStr. False when the loop guard stopped it.
bool CommandReader::ProcessSide(const std::string& Side, const std::string& RightStr,
                                std::string& WorkStr, SidesSet& Sets) {
  WorkStr = Side;
  int TimesThru = 0;
  // Each pass acts on the first "::" only. A pass either shortens the string or leaves it as it
  // was; an unchanged string would give the same pass again, so such passes are counted.
  while (TextPos at = Pos(CtrlPrefix, WorkStr)) {
    const std::string TheStr = WorkStr.substr(static_cast<std::size_t>(at - 1 + CtrlPrefixLen));
    const std::string before = WorkStr;
    ActOnCode(TheStr, WorkStr, RightStr, Sets);
    if (WorkStr == before && ++TimesThru > MaxTimesThru) {
      const std::string code = std::string(CtrlPrefix) + TheStr;
      Meet(Status_, Error_Type::etTimesThruExceeded, {code}, Parsed_.Options, Asked_);
      return false;
    }
  }
  return true;
}

void CommandReader::ActOnCode(const std::string& TheStr, std::string& WorkStr,
                              const std::string& RightStr, SidesSet& Sets) {
  if (!TheStr.empty() && std::isdigit(static_cast<unsigned char>(TheStr[0]))) {
    // A character by its number: the low eight bits of it.
    std::size_t digits = 0;
    while (digits < TheStr.size() && std::isdigit(static_cast<unsigned char>(TheStr[digits])))
      ++digits;
    const std::string TheNumStr = TheStr.substr(0, digits);
    const char TheChar = static_cast<char>(SetIntVal(TheNumStr, 0) & 0xFF);
    ReplaceToken(WorkStr, std::string(CtrlPrefix) + TheNumStr, std::string_view(&TheChar, 1));
    return;
  }
  if (const OptionCode* option = FindOptionCode(TheStr)) {
    ApplyOption(option->Sets, UpperLetter(TheStr, 2), RightStr, Sets);
    // An option is gone from its string once it has done its work; ::RCS with any value but
    // False stays, and the loop guard stops it.
    if (option->Sets != Option::ReplaceCase || BeginsWith(RightStr, 'F')) WorkStr.clear();
    return;
  }
  if (const ControlCode* code = FindControlCode(TheStr))
    ReplaceToken(WorkStr, code->Token, code->Character);
}

void CommandReader::ApplyOption(Option Sets, char Detail, const std::string& RightStr,
                                SidesSet& Texts) {
  RunOptions& options = Parsed_.Options;
  switch (Sets) {
    case Option::Count:
      options.StrCount = SetIntVal(RightStr, 0);
      break;
    case Option::EndText:  // ::ENF without case, ::ENT with it
      if (Detail == 'F') options.ENTCaseSensitive = false;
      if (Detail == 'F' || Detail == 'T') Texts.EndText = true;
      break;
    case Option::ReplaceCase:
      if (BeginsWith(RightStr, 'F')) options.RCSCaseSensitive = false;
      break;
    case Option::StopOnError:
      options.StopOnError = !BeginsWith(RightStr, 'F');
      break;
    case Option::StartText:  // ::STF without case, ::STT with it, ::STP a position
      if (Detail == 'F') options.STTCaseSensitive = false;
      if (Detail == 'F' || Detail == 'T') Texts.StartText = true;
      if (Detail == 'P') options.StartPos = SetIntVal(RightStr, 0);
      break;
    case Option::Visibility:
      // The caller shows or hides its window as asked; a box later in the same string carries
      // the wish as it is then.
      if (BeginsWith(RightStr, 'T') || BeginsWith(RightStr, 'F'))
        options.Visible = BeginsWith(RightStr, 'T');
      break;
  }
}

}  // namespace

CommandString::CommandString(std::string Text) : text_(std::move(Text)) {
  if (Pos("::SOE=F", text_) > 0) start_.StopOnError = false;
}

ParsedCommand SeparateCommStr(const CommandString& CommStr, const CodePage& Page,
                              RunStatus& Status, Prompt& Asked) {
  ParsedCommand parsed{CommStr.StartOptions(), {}};
  CommandReader reader(parsed, Status, Asked);
  const std::vector<std::string> elements = Explode("|", CommStr.Text(), 0, Page);
  for (std::size_t i = 0; i < elements.size() && i <= MaxPair; ++i) {
    const std::vector<std::string> pairElements = Explode("=", elements[i], 0, Page);
    if (pairElements.size() >= 2) {
      Str_Pair& pair = parsed.StrPairs[i];
      pair.pLeftStr = pairElements[0];
      pair.pRightStr = pairElements[1];
      for (std::size_t k = 2; k < pairElements.size(); ++k) pair.pRightStr += "=" + pairElements[k];
    }
    reader.ProcessControls(static_cast<int>(i));
  }
  // The pass applies slots 0 to MaxPair - 1 only, and elements beyond the table have no slot:
  // say so rather than drop them unnoticed. An option in the last slot has done its work. An
  // error met while the pairs were read is the one the run reports (the row keeps it).
  const bool pairInLastSlot = !parsed.StrPairs[MaxPair].pLeftStr.empty();
  const bool elementsBeyond =
      std::any_of(elements.begin() + std::min<std::size_t>(elements.size(), MaxPair + 1),
                  elements.end(), [](const std::string& e) { return !e.empty(); });
  if (pairInLastSlot || elementsBeyond)
    Meet(Status, Error_Type::etTooManyPairs, {}, parsed.Options, Asked);
  return parsed;
}

}  // namespace scrub
