// The model's characters: where a character of a code page begins and ends, and the upper-case
// form that decides whether two characters are the same letter ignoring case.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "tests/model/Model.h"

namespace model {

// The bytes of the character that begins at s[i] (1 to 4, never past the end of s).
std::size_t CharLength(Page page, std::string_view s, std::size_t i);

// A number for the character ch (whole, as CharLength cut it) that is the same for two characters
// exactly when they are the same letter ignoring case. A character the page cannot read equals
// only itself.
std::uint32_t UpperValue(Page page, std::string_view ch);

// The ASCII letters A to Z made lower case, every other byte kept: the window's searches without
// case.
std::string AsciiLower(std::string_view s);

}  // namespace model
