// Runs on which the program is known to break its rules while the model keeps them, each left
// out of the random comparisons by a narrow test of its own until the program is fixed. Every
// entry names its fault and its smallest run; remove it together with the fix.
#pragma once

#include "tests/model/Model.h"

namespace model {

// None is known now.
inline bool KnownProgramFault(const Run& run, const Outcome& expected) {
  (void)run;
  (void)expected;
  return false;
}

}  // namespace model
