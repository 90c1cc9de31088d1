// String routines of the desktop platform the program was written against.
// Text is bytes: a std::string is the 8-bit counted string, the empty string is "no value",
// and positions are 1-based (0 means "not found"), so callers read like the original code.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

// Positions inside a text are 64-bit so that texts over 2 GiB work.
using TextPos = std::int64_t;

// 1-based position of the first occurrence of SubStr in S, or 0 when there is none or either
// text is empty. Bytes are compared exactly.
TextPos Pos(std::string_view SubStr, std::string_view S);

// Replaces every occurrence of OldPattern in S by NewPattern, comparing bytes exactly and
// scanning left to right; occurrences do not overlap and inserted text is never scanned again.
// The scan stops at the first NUL character of S: the rest is copied unchanged (so a pattern
// holding a NUL never matches). An empty OldPattern changes nothing.
std::string StringReplace(std::string_view S, std::string_view OldPattern,
                          std::string_view NewPattern);

// ASCII-only lower case: A to Z become a to z, every other byte is unchanged.
std::string LowerCase(std::string_view S);

// The signed 32-bit integer that S spells: optional leading blanks, an optional sign, then
// decimal digits, or hexadecimal digits after "$" or "0x". Anything else, or a value outside the
// 32-bit range, raises EConvertError naming the text.
std::int32_t StrToInt(std::string_view S);

// S without the characters with codes 0 to 32 at its start and its end.
std::string Trim(std::string_view S);

}  // namespace platform
