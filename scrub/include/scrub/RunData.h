// What a scrub holds as values: what the command string chose (the options and the pair table)
// and how the run is going (its status).
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "scrub/ScrubDefs.h"
#include "scrub/RunErrors.h"

namespace scrub {

// One slot of the pair table: the text to search for and its replacement.
struct Str_Pair {
  std::string pLeftStr;
  std::string pRightStr;
};

inline constexpr int MaxPair = 100;  // the pair table has slots 0 to MaxPair
using PairTable = std::array<Str_Pair, MaxPair + 1>;

// What the option codes of the command string chose. The values are those a run starts with.
struct RunOptions {
  std::string StartText;  // the window starts here (::STT, ::STF)
  std::string EndText;    // and ends with this (::ENT, ::ENF)
  bool STTCaseSensitive = true;
  bool ENTCaseSensitive = true;
  bool RCSCaseSensitive = true;  // the replacements (::RCS)
  std::int32_t StartPos = 0;     // ::STP, 1-based; below 1: not given
  std::int32_t StrCount = 0;     // ::CNT; below 1: not given
  bool StopOnError = true;       // error dialogs (::SOE)
  // ::VIS: how the caller's window should be; none: as the caller made it.
  std::optional<bool> Visible;
};

// How the run is going: the program state, and the failure its report names (the last one set,
// with the values the report shows: a search text, a code, the system's message, a character).
struct RunStatus {
  ScrubDefs::ProgState State = ScrubDefs::ProgState::Normal;
  Error_Type ErrorType = Error_Type::etNone;
  FailureValues ErrorValues;

  bool Stopped() const { return State == ScrubDefs::ProgState::Error; }
  // The lines of the status file, "SUCCESS" or "ERROR" first.
  std::vector<std::string> Lines() const { return StatusLines(ErrorType, ErrorValues); }
  // The status file's bytes: each line ending CR LF.
  std::string Text() const {
    std::string text;
    for (const std::string& line : Lines()) text += line + "\r\n";
    return text;
  }
};

}  // namespace scrub
