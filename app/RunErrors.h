// Every failure a run can meet, each said once: its kind, the box it shows (when error dialogs
// are on) and the lines the status file gives for its kind. The form looks the row up.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/desktop/Desktop.h"

// The run's error kind; the status file reports the last one set.
enum class Error_Type {
  etNone,
  etModFileInUse,
  etSemaFileInUse,
  etStartSrchFail,
  etEndSrchFail,
  etTimesThruExceeded,
  etPosBeyondEOF,
  etTooManyPairs,  // elements beyond the pair table, or a pair in its last slot, were not used
  etRunFailed,     // an error of the system (a file, a number) stopped the run
  etUncarriedCharacter,  // the command string holds a character the code page cannot carry
};

// The places where a run fails; several may share a kind.
enum class Failure {
  ModFileInUse,       // the output is held by another process when the pass begins
  ModFileStillInUse,  // ... and still when the output is to be saved
  StartTextNotFound,
  EndTextNotFound,
  StartPosBeyondEnd,
  CodeNotFound,    // the loop guard stopped a pair
  TooManyEntries,  // more elements than the pair table uses
  RunFailed,       // the system raised an error; the application's own box shows it
  UncarriedCharacter,  // the command string was not carried whole into the code page
};

// A box of a failure: its buttons and its lines, each "{}" standing for the next of the failure's
// values (a search text, a code, a character and its code page).
struct FailureBox {
  Failure What;
  platform::TMsgDlgButtons Buttons;
  std::vector<std::string_view> Lines;
};

// One kind: the lines of its status file ("{}" as above) and the boxes of its failures.
struct ErrorRow {
  Error_Type Kind;
  std::vector<std::string_view> Status;
  std::vector<FailureBox> Boxes;
};

const ErrorRow& RowOf(Error_Type Kind);
Error_Type KindOf(Failure What);
// The box of a failure, or nullptr for a failure that shows none of its own.
const FailureBox* BoxOf(Failure What);

// The failure's values, in the order of the "{}" in its lines.
using FailureValues = std::vector<std::string>;

// The box's lines joined with CR LF, with the failure's values in place.
std::string BoxText(const FailureBox& Box, const FailureValues& Values);
// The status file's lines for a kind, with the failure's values in place.
std::vector<std::string> StatusLines(Error_Type Kind, const FailureValues& Values);
