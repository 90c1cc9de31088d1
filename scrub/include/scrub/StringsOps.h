// The program's string utilities: cutting a text at a separator, and the characters that the
// control codes of a command string stand for.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {
class CodePage;
}

namespace scrub {

namespace StringsOps {

inline constexpr char cQD = '"';
inline constexpr char cLP = '(';
inline constexpr char cRP = ')';
inline constexpr char cLB = '{';
inline constexpr char cRB = '}';
inline constexpr char cDUS = '$';
inline constexpr char cSR = '/';
inline constexpr char cSL = '\\';
inline constexpr char cSP = ' ';
inline constexpr char cVL = '|';
inline constexpr char cCR = '\r';
inline constexpr char cLF = '\n';
inline constexpr std::string_view cNL = "\r\n";

// Cuts s at each occurrence of separator found left to right (occurrences never overlap), in
// the code page given: in a double-byte page, a separator that would begin on a character's
// second byte is passed over. limit 0: no limit; limit > 0: at most limit elements, the last
// holding the rest of s; limit < 0: no elements. A single trailing separator gives no empty last
// element. An empty separator gives s as the one element. s is read up to its first NUL, as a C
// string.
std::vector<std::string> Explode(std::string_view separator, std::string_view s, int limit,
                                 const platform::CodePage& Page);

}  // namespace StringsOps

}  // namespace scrub
