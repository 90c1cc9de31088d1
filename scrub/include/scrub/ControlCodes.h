// The codes of a command string, as tables: the control codes that stand for a character a
// command line cannot carry, and the option codes that set a run's options. A code is known by
// its first letters in either case (after the "::"); a control code then replaces its token,
// written in capitals, wherever it stands in the string.
#pragma once

#include <string_view>

namespace scrub {

// "::CR" is a carriage return, "::NUL" nothing at all, and so on.
struct ControlCode {
  std::string_view Letters;    // what the code's first letters must be, in capitals
  std::string_view Token;      // what is replaced
  std::string_view Character;  // by what
};

enum class Option { Count, EndText, ReplaceCase, StopOnError, StartText, Visibility };

// "::CNT=5" sets the count, and so on. A third letter says more for some: ::STF, ::STT, ::STP.
struct OptionCode {
  std::string_view Letters;
  Option Sets;
};

// The code whose letters begin Code (the text after a "::"), or nullptr.
const ControlCode* FindControlCode(std::string_view Code);
const OptionCode* FindOptionCode(std::string_view Code);

}  // namespace scrub
