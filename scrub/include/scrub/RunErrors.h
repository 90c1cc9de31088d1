// Every failure a run can meet, each said once in its row: its kind, the box it shows (when
// error dialogs are on), the lines the status file gives for it, and what it does to the run.
#pragma once

#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "scrub/BoxButtons.h"

namespace scrub {

// The run's error kind; the status file reports the last one set.
enum class Error_Type {
  etNone,
  etModFileInUse,       // the output is held by another process when the pass begins
  etModFileStillInUse,  // ... and still when the output is to be saved
  etSemaFileInUse,
  etStartSrchFail,
  etEndSrchFail,
  etTimesThruExceeded,  // the loop guard stopped a pair
  etPosBeyondEOF,
  etTooManyPairs,  // elements beyond the pair table, or a pair in its last slot, were not used
  etRunFailed,     // an error of the system (a file, a number) stopped the run
  etUncarriedCharacter,  // the command string holds a character the code page cannot carry
};

// What meeting a failure does to the run.
enum class Consequence {
  StopsTheRun,   // always
  StopsOnAbort,  // only when its box is answered Abort
  GoesOn,        // never: the run takes a fallback
};

// When the failure becomes the one the status file reports.
enum class Reported {
  Always,
  WhenItStops,    // a box answered Retry is a new try, not a failure
  WhenNoOtherIs,  // it never hides a failure met before it
};

// A failure's box: its buttons and its lines, each "{}" standing for the next of the failure's
// values (a search text, a code, a character and its code page).
struct FailureBox {
  BoxButtons Buttons;
  std::vector<std::string_view> Lines;
};

struct ErrorRow {
  Error_Type Kind;
  std::vector<std::string_view> Status;  // the status file's lines ("{}" as above)
  std::optional<FailureBox> Box;
  Consequence Then = Consequence::GoesOn;
  Reported When = Reported::Always;
};

const ErrorRow& RowOf(Error_Type Kind);

// The failure's values, in the order of the "{}" in its lines.
using FailureValues = std::vector<std::string>;

// The box's lines joined with CR LF, with the failure's values in place.
std::string BoxText(const FailureBox& Box, const FailureValues& Values);
// The status file's lines for a kind, with the failure's values in place.
std::vector<std::string> StatusLines(Error_Type Kind, const FailureValues& Values);

}  // namespace scrub
