// Replacing every occurrence of a pattern, and sequences of such replacements, over one text
// buffer: linear in the text whatever the pattern, in place where the text does not grow.
//
// The rules: occurrences are found left to right, do not overlap, and inserted text is never
// scanned again. The scan stops at the first NUL of the text (the rest is kept as it is), so a
// pattern holding a NUL never matches. An empty pattern changes nothing. Ignoring case compares
// the upper case of the characters as the CaseFolding says, while the text that is not replaced
// keeps its own bytes; where characters may take several bytes a match never splits one.
#pragma once

#include <span>
#include <string>
#include <string_view>

#include "engine/CaseFolding.h"

namespace engine {

struct Replacement {
  std::string_view from;
  std::string_view to;
};

// Every occurrence of from in text becomes to. ignoringCase nullptr: bytes compare exactly.
void ReplaceAll(std::string& text, std::string_view from, std::string_view to,
                const CaseFolding* ignoringCase);

// The replacements in order, each on the result of the ones before: the same as ReplaceAll for
// each. Consecutive replacements of one byte by another go over the text in a single pass, and
// in long sequences a pattern made of bytes the text no longer holds is not searched for.
void ReplaceSequence(std::string& text, std::span<const Replacement> replacements,
                     const CaseFolding* ignoringCase);

}  // namespace engine
