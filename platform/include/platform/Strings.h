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

// As Pos, starting the search at the 1-based position Offset. An Offset below 1 starts at the
// first character; an Offset beyond the end finds nothing.
TextPos PosEx(std::string_view SubStr, std::string_view S, TextPos Offset);

enum class TReplaceFlags { rfReplaceAll, rfReplaceAllIgnoreCase };

// Replaces every occurrence of OldPattern in S by NewPattern, scanning left to right; occurrences
// do not overlap and inserted text is never scanned again. Ignoring case compares the upper-case
// forms of the characters of both texts in the system code page (all its letters, not only
// ASCII), while the unchanged characters of S are copied as they were; a match never splits a
// character. The scan stops at the first NUL character of S: the rest is copied unchanged (so a
// pattern holding a NUL never matches). An empty OldPattern changes nothing.
std::string StringReplace(std::string_view S, std::string_view OldPattern,
                          std::string_view NewPattern, TReplaceFlags Flags);

// As StringReplace, changing S itself: in place when the replacement is not longer than the
// pattern, with one new buffer otherwise.
void StringReplaceInPlace(std::string& S, std::string_view OldPattern,
                          std::string_view NewPattern, TReplaceFlags Flags);

// The 1-based position of LowerSubStr (in lower case) in LowerCase(S) at or after Offset, found
// without making the lower-case copy of S; 0 when there is none.
TextPos PosExInLowerCase(std::string_view LowerSubStr, std::string_view S, TextPos Offset);

// ASCII-only lower case: A to Z become a to z, every other byte is unchanged.
std::string LowerCase(std::string_view S);

// Count bytes of S from the 1-based position Start. A Start below 1 counts as 1 without reducing
// the count; the count is cut short at the end of S; a Count below 1 gives the empty string.
std::string MidStr(std::string_view S, TextPos Start, TextPos Count);

// The last Count bytes of S (all of S when it is shorter).
std::string RightStr(std::string_view S, TextPos Count);

// The signed 32-bit integer that S spells: optional leading blanks, an optional sign, then
// decimal digits, or hexadecimal digits after "$" or "0x". Anything else, or a value outside the
// 32-bit range, raises EConvertError naming the text.
std::int32_t StrToInt(std::string_view S);

// S without the characters with codes 0 to 32 at its start and its end.
std::string Trim(std::string_view S);

}  // namespace platform
