// Replacing ignoring case where a character may take more than one byte (UTF-8, double-byte
// code pages): the search steps from character to character instead of comparing blocks.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/CaseFolding.h"

namespace engine {

// text with every occurrence of from in text[0, scanned) replaced by to; a match always begins
// and ends on a character boundary, and it may differ in length from the pattern (a letter and
// its upper case need not have the same length).
std::string ReplaceIgnoringCaseByCharacter(std::string_view text, std::size_t scanned,
                                           std::string_view from, std::string_view to,
                                           const CaseFolding& folding);

}  // namespace engine
