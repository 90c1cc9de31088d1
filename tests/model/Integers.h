// How the model reads the number of ::CNT, ::STP and a number code: a 32-bit integer, written
// after any spaces with an optional sign, in decimal or in hexadecimal after "$", "0x" or "0X".
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace model {

// None when the text is no such number or lies outside the 32 bits. Hexadecimal digits spell
// the 32 bits, so "$FFFFFFFF" is -1; a sign before them negates that value as 32 bits do, so
// "-$FFFFFFFF" is 1 and "-$80000000" stays -2147483648 (a choice of the model).
std::optional<std::int32_t> ReadInteger(std::string_view text);

}  // namespace model
