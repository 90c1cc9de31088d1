// Reading the command string: splitting it into the pair table, expanding the control codes and
// applying the option codes of each pair.
#pragma once

#include <string>
#include <string_view>

#include "scrub/Prompt.h"
#include "scrub/RunData.h"

namespace platform {
class CodePage;
}

namespace scrub {

inline constexpr int MaxTimesThru = 6;
inline constexpr std::string_view CtrlPrefix = "::";
inline constexpr int CtrlPrefixLen = 2;

// What the command string chose.
struct ParsedCommand {
  RunOptions Options;
  PairTable StrPairs;
};

// The options a run starts with. "::SOE=F" anywhere in the whole string switches the dialogs off
// before the string is split, so that the first in-use test of the output already finds them so.
RunOptions StartOptions(std::string_view CommStr);

// Splits CommStr at "|" into the pair table (slot i for element i) and expands the codes of each
// pair right after storing it, in the code page given. The failures met (a code left unresolved,
// too many elements) go into Status, their boxes to Asked; once Status is stopped, the later
// pairs stay as stored. A number option that is no 32-bit integer raises EConvertError.
ParsedCommand SeparateCommStr(const std::string& CommStr, const platform::CodePage& Page,
                              RunStatus& Status, Prompt& Asked);

}  // namespace scrub
