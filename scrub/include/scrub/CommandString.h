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

// The command string as a run takes it: its text, and the options the run starts with, worked
// out from the whole text once, when the value is made. "::SOE=F" anywhere in the string switches
// the dialogs off before the string is split, so that the program's first in-use test of the
// output already finds them off; the program takes them from here before the scrub runs, and the
// scrub starts its reading from the same value.
class CommandString {
 public:
  CommandString() = default;
  // Not explicit: a command string is its text, so one is made wherever a text is given.
  CommandString(std::string Text);
  CommandString(const char* Text) : CommandString(std::string(Text)) {}

  const std::string& Text() const { return text_; }
  const RunOptions& StartOptions() const { return start_; }

 private:
  std::string text_;
  RunOptions start_;
};

// What the command string chose.
struct ParsedCommand {
  RunOptions Options;
  PairTable StrPairs;
};

// Splits CommStr at "|" into the pair table (slot i for element i) and expands the codes of each
// pair right after storing it, in the code page given; the options start from CommStr's start
// options. The failures met (a code left unresolved, too many elements) go into Status, their
// boxes to Asked; once Status is stopped, the later pairs stay as stored. A number option that
// is no 32-bit integer raises EConvertError.
ParsedCommand SeparateCommStr(const CommandString& CommStr, const platform::CodePage& Page,
                              RunStatus& Status, Prompt& Asked);

}  // namespace scrub
