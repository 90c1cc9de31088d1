// The 1-based string routines of the platform's contract. They work on the command string's
// short texts, never on the run's text, which goes through the engine.
#include "platform/Strings.h"

#include <algorithm>

#include "platform/Exceptions.h"

namespace platform {

// Searches, replaces, lowers, trims and converts byte strings without consulting the locale; the
// functions keep no state and leave their input unchanged. Positions count from 1, which frees 0
// to mean no match, and Pos gives it for an empty SubStr too: "b" in "abc" gives 2.
TextPos Pos(std::string_view SubStr, std::string_view S) {
  if (SubStr.empty()) return 0;
  const std::size_t at = S.find(SubStr);
  return at == std::string_view::npos ? 0 : static_cast<TextPos>(at) + 1;
}

std::string StringReplace(std::string_view S, std::string_view OldPattern,
                          std::string_view NewPattern) {
  // Only the part before the first NUL is searched; what follows is copied as it is by the last
  // append. Matches do not overlap and inserted text is not searched again: "aa" to "b" turns
  // "aaa" into "ba".
  const std::size_t nul = S.find('\0');
  const std::string_view scanned = S.substr(0, nul);
  std::string result;
  std::size_t from = 0;
  if (!OldPattern.empty()) {
    for (std::size_t at; (at = scanned.find(OldPattern, from)) != std::string_view::npos;
         from = at + OldPattern.size()) {
      result.append(scanned.substr(from, at - from));
      result.append(NewPattern);
    }
  }
  result.append(S.substr(from));
  return result;
}

std::string LowerCase(std::string_view S) {
  std::string result(S);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

std::int32_t StrToInt(std::string_view S) {
  auto fail = [S]() -> EConvertError {
    std::string message = "'";
    message.append(S);
    message.append("' is not a valid integer value");
    return EConvertError(message);
  };
  std::size_t i = 0;
  while (i < S.size() && S[i] == ' ') ++i;
  bool negative = false;
  if (i < S.size() && (S[i] == '+' || S[i] == '-')) negative = S[i++] == '-';
  int base = 10;
  if (i < S.size() && S[i] == '$') {
    base = 16;
    ++i;
  } else if (i + 1 < S.size() && S[i] == '0' && (S[i + 1] == 'x' || S[i + 1] == 'X')) {
    base = 16;
    i += 2;
  }
  // Refuses an empty string, blanks alone, and a sign or prefix with nothing after it.
  if (i >= S.size()) throw fail();
  std::int64_t value = 0;
  for (; i < S.size(); ++i) {
    const char c = S[i];
    int digit;
    if (c >= '0' && c <= '9') digit = c - '0';
    else if (base == 16 && c >= 'a' && c <= 'f') digit = c - 'a' + 10;
    else if (base == 16 && c >= 'A' && c <= 'F') digit = c - 'A' + 10;
    else throw fail();
    value = value * base + digit;
    if (value > std::int64_t{1} << 32) throw fail();  // far out of range: stop before overflow
  }
  if (negative) value = -value;
  // Hexadecimal spells the bit pattern, so $FFFFFFFF is -1.
  if (base == 16 && !negative && value > INT32_MAX && value <= UINT32_MAX)
    value -= std::int64_t{1} << 32;
  // The sign is already applied, so -2147483648 passes while 2147483648 fails. $80000000 has
  // become -2147483648 by now, but -$FFFFFFFF was not wrapped and fails.
  if (value < INT32_MIN || value > INT32_MAX) throw fail();
  return static_cast<std::int32_t>(value);
}

std::string Trim(std::string_view S) {
  // Without the cast, bytes from 128 up would be negative where char is signed, and would count as
  // blanks.
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t first = 0, last = S.size();
  while (first < last && isBlank(S[first])) ++first;
  while (last > first && isBlank(S[last - 1])) --last;
  return std::string(S.substr(first, last - first));
}

}  // namespace platform
