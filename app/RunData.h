// What a run holds from its start to its report, as values: where its files are, what the
// command string chose (the options and the pair table) and how the run is going.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

#include "app/RunErrors.h"
#include "lib/ScrubDefs.h"
#include "platform/FileRoutines.h"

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
  std::optional<bool> Visible;   // ::VIS; none: the window stays as the form made it
};

// Where the run's files are, and the command string it was started with.
struct RunFiles {
  std::string ProgFilePath;  // the program folder, ending with a path separator
  std::string CommStr;
  // A character of the command string that the system's code page cannot carry ("?" stands in
  // its place in CommStr): the run must not use that text.
  std::optional<platform::UncarriedCharacter> CommStrUncarried;
  std::string DebugFile, InFile, OutFile, SemaFile;
};

// How the run is going: the program state, and the failure its report names (the last one set,
// with the values the report shows: a search text, a code, the system's message, a character).
struct RunOutcome {
  ScrubDefs::ProgState State = ScrubDefs::ProgState::Normal;
  Error_Type ErrorType = Error_Type::etNone;
  FailureValues ErrorValues;

  bool Stopped() const { return State == ScrubDefs::ProgState::Error; }
};

// The whole run, one value.
struct RunRecord {
  RunFiles Files;
  RunOptions Options;
  PairTable StrPairs;
  RunOutcome Outcome;
};
