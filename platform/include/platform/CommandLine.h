// Splitting a whole command line into arguments, by the rule the program's callers quote for:
// characters 1 to 32 separate arguments, double quotes group, there is no escape character, and
// a pair of double quotes standing alone is no argument at all. The rule is written once, over
// the line's code units; a narrow line is read in characters of the system's code page (a
// double-byte character is never split), a wide one in UTF-16 code units.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace platform {

// The rule over any kind of code unit. CharLength(Line, At) is the number of code units of the
// character that starts at At (at least 1, never past the end): that character is taken whole,
// so none of its later units is ever read as a quote or a separator.
template <typename Char, typename CharLengthAt>
std::vector<std::basic_string<Char>> SplitCommandLineOf(std::basic_string_view<Char> Line,
                                                        CharLengthAt CharLength) {
  using Unit = std::make_unsigned_t<Char>;
  const auto isSeparator = [](Char c) {
    const auto code = static_cast<Unit>(c);
    return code >= 1 && code <= 32;
  };
  constexpr Char quote = static_cast<Char>('"');
  // The line ends at its first NUL, as a C string would.
  Line = Line.substr(0, Line.find(Char{}));
  const auto takeCharacter = [&](std::basic_string<Char>& arg, std::size_t& at) {
    const std::size_t length = CharLength(Line, at);
    arg.append(Line.substr(at, length));
    at += length;
  };
  std::vector<std::basic_string<Char>> args;
  std::size_t p = 0;
  const std::size_t n = Line.size();
  for (;;) {
    for (;;) {
      while (p < n && isSeparator(Line[p])) ++p;
      // A pair of double quotes standing before an argument is passed over.
      if (p + 1 < n && Line[p] == quote && Line[p + 1] == quote)
        p += 2;
      else
        break;
    }
    if (p >= n) break;
    std::basic_string<Char> arg;
    while (p < n && !isSeparator(Line[p])) {
      if (Line[p] == quote) {
        ++p;
        while (p < n && Line[p] != quote) takeCharacter(arg, p);
        if (p < n) ++p;  // the closing quote
      } else {
        takeCharacter(arg, p);
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

// A line of bytes in the system's code page.
std::vector<std::string> SplitCommandLine(std::string_view Line);

// A line of UTF-16 code units (wchar_t on Windows, char16_t where wchar_t is wider). One unit at
// a time is enough: a quote and the codes 1 to 32 are never part of a surrogate pair, so a
// character beyond the 16-bit range always stays whole.
template <typename Char>
std::vector<std::basic_string<Char>> SplitWideCommandLine(std::basic_string_view<Char> Line) {
  static_assert(sizeof(Char) == 2, "a wide command line is UTF-16");
  return SplitCommandLineOf(Line, [](std::basic_string_view<Char>, std::size_t) {
    return std::size_t{1};
  });
}

}  // namespace platform
