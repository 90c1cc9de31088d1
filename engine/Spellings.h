// How a pattern of ASCII bytes may lie in a text that is compared ignoring case where characters
// take several bytes: each of its letters as an ASCII byte of the same upper case, or as one of
// the longer characters with that upper case (in UTF-8 the dotless i is an I, the long s an S).
// Each such spelling is a pattern of bytes that the byte scans can look for.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CaseFolding.h"

namespace engine {

// The spellings of pattern, itself first; none where the page cannot tell (CaseFolding::
// LongerCharactersLike), where the pattern has a byte from 0x80 on, or where there would be more
// than atMost.
std::vector<std::string> SpellingsOf(std::string_view pattern, const CaseFolding& page,
                                     std::size_t atMost);

}  // namespace engine
