// The model's run as it goes: what the command string chose, the failure the status will name,
// and the boxes shown. Shared by the command string's steps and the pass over the text.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "tests/model/Model.h"

namespace model {

enum class Failure {
  None,
  StartTextNotFound,
  EndTextNotFound,
  CodeNotResolved,  // the loop guard stopped a side of a pair
  StartBeyondEnd,
  TooManyEntries,
  NotAnInteger,  // a number that cannot be read ends the run at once
};

struct Pair {
  std::string left, right;
};

inline constexpr std::size_t kSlots = 101;    // elements read into the pair table
inline constexpr std::size_t kApplied = 100;  // of which applied as pairs

// Raised by the command string's steps when a number cannot be read; ends the run.
struct NotAnInteger {
  std::string value;  // exactly as written
};

struct RunState {
  explicit RunState(const Run& run) : run(run) {}

  const Run& run;
  std::array<Pair, kSlots> pairs;

  // Options.
  std::string startText, endText;
  bool startTextWithCase = true, endTextWithCase = true, replaceWithCase = true;
  std::int64_t startPos = 0, count = 0;
  bool boxesOn = true;

  // How the run is going.
  bool stopped = false;  // the program state "ERROR": no output will be written
  Failure failure = Failure::None;
  std::string unresolvedCode;  // the loop guard's text, from its "::" on
  std::string failureMessage;  // a number that could not be read

  std::size_t answersUsed = 0;
  std::vector<Box> boxes;

  // Shows a box when boxes are on and returns its answer; with boxes off, the run goes on as
  // after a button other than Abort.
  Button Ask(Buttons buttons, std::string text);
};

}  // namespace model
