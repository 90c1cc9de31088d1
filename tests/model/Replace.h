// The model's replacing of every occurrence of a text, for the codes of the command string and
// for the pairs.
#pragma once

#include <string>

#include "tests/model/Model.h"

namespace model {

// Every occurrence of pattern, left to right from the text's first character, never looking at
// what was put in. With case, bytes are compared wherever they stand; without case, whole
// characters by their upper-case forms, so that a match begins and ends on characters of both
// texts. The search ends at the text's first NUL: the rest is kept as it is. (A choice of the
// model: the code page decides nothing with case, as it matters only for the letters that match
// ignoring case; and the replacing of codes stops at a NUL as the pairs' does, being the same
// routine.)
std::string ReplaceAll(Page page, bool withCase, const std::string& text, const std::string& pattern,
                       const std::string& replacement);

}  // namespace model
