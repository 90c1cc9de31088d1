// A replacement of the run's pairs, and the rules by which the stages (ReplaceStage.h) make it:
// occurrences are found left to right, do not overlap, and inserted text is never scanned again.
// The scan stops at the first NUL of the text (the rest is kept as it is), so a pattern holding a
// NUL never matches. An empty pattern changes nothing. Ignoring case compares the upper case of
// the characters as the CaseFolding says, while the text that is not replaced keeps its own
// bytes; where characters may take several bytes a match never splits one.
#pragma once

#include <string_view>

namespace engine {

struct Replacement {
  std::string_view from;
  std::string_view to;
};

}  // namespace engine
