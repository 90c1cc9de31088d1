// The 1-based string routines: positions and flags of the platform's contract, turned into the
// engine's 0-based calls; the few routines the engine does not need are here in full.
#include "platform/Strings.h"

#include <algorithm>

#include "engine/Replace.h"
#include "engine/Search.h"
#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace platform {
namespace {

// The engine's 0-based start of a search from a 1-based Offset (below 1 starts at the first).
std::size_t ZeroBased(TextPos Offset) { return Offset < 1 ? 0 : static_cast<std::size_t>(Offset - 1); }

// Index 0 becomes position 1, which leaves 0 free to mean not found.
TextPos OneBased(std::size_t at) { return at == std::string_view::npos ? 0 : static_cast<TextPos>(at) + 1; }

// nullptr makes the engine compare bytes exactly; only the ignore-case flag brings in the system
// code page's folding.
const engine::CaseFolding* Folding(TReplaceFlags Flags) {
  return Flags == TReplaceFlags::rfReplaceAllIgnoreCase ? &CodePage::System() : nullptr;
}

}  // namespace

TextPos Pos(std::string_view SubStr, std::string_view S) { return PosEx(SubStr, S, 1); }

// Looking for "b" in "abcb" from Offset 3 starts at index 2, finds index 3 and returns 4.
TextPos PosEx(std::string_view SubStr, std::string_view S, TextPos Offset) {
  return OneBased(engine::FindBytes(S, SubStr, ZeroBased(Offset)));
}

void StringReplaceInPlace(std::string& S, std::string_view OldPattern,
                          std::string_view NewPattern, TReplaceFlags Flags) {
  engine::ReplaceAll(S, OldPattern, NewPattern, Folding(Flags));
}

std::string StringReplace(std::string_view S, std::string_view OldPattern,
                          std::string_view NewPattern, TReplaceFlags Flags) {
  std::string result(S);
  StringReplaceInPlace(result, OldPattern, NewPattern, Flags);
  return result;
}

TextPos PosExInLowerCase(std::string_view LowerSubStr, std::string_view S, TextPos Offset) {
  const std::size_t from = ZeroBased(Offset);
  engine::Matcher matcher(S, LowerSubStr, &engine::AsciiLowerTable());
  // An Offset past the end gives 0 without a search.
  return OneBased(from < S.size() ? matcher.Next(from) : std::string_view::npos);
}

// Only A to Z change; accented letters of a code page keep their bytes.
std::string LowerCase(std::string_view S) {
  std::string result(S);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

std::string MidStr(std::string_view S, TextPos Start, TextPos Count) {
  if (Count < 1) return {};
  // A Start below 1 counts as 1 and does not shorten Count: from "abcdef", Start -2 and Count 3
  // give "abc".
  const TextPos first = Start < 1 ? 0 : Start - 1;
  // Needed before substr, which throws when the start lies beyond the end; a Count that is too
  // long is simply cut there.
  if (first >= static_cast<TextPos>(S.size())) return {};
  return std::string(S.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(Count)));
}

std::string RightStr(std::string_view S, TextPos Count) {
  if (Count < 1) return {};
  // Asking for more than there is gives the whole string.
  const std::size_t n = std::min<std::size_t>(S.size(), static_cast<std::size_t>(Count));
  return std::string(S.substr(S.size() - n));
}

// Takes leading spaces, one sign, an optional $ or 0x prefix and then digits up to the very end; a
// trailing space is an error.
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
  // Nothing is left to read: an empty string, a lone sign or a bare prefix.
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
    // Before each multiplication the value is at most 2^32, so sixteen times that plus a digit
    // fits easily in 64 bits.
    if (value > std::int64_t{1} << 32) throw fail();  // far out of range: stop before overflow
  }
  // Negated in 64 bits, so -2147483648 passes the range check although its positive counterpart
  // would not. A signed hexadecimal number is not read as a bit pattern: -$FFFFFFFF fails, while
  // $80000000 gives -2147483648.
  if (negative) value = -value;
  // Hexadecimal spells the bit pattern, so $FFFFFFFF is -1.
  if (base == 16 && !negative && value > INT32_MAX && value <= UINT32_MAX)
    value -= std::int64_t{1} << 32;
  if (value < INT32_MIN || value > INT32_MAX) throw fail();
  return static_cast<std::int32_t>(value);
}

std::string Trim(std::string_view S) {
  // Control characters such as tab, CR and LF count as blank too. Without the cast, bytes from 128
  // up could be negative and would be trimmed as well.
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t first = 0, last = S.size();
  while (first < last && isBlank(S[first])) ++first;
  while (last > first && isBlank(S[last - 1])) --last;
  return std::string(S.substr(first, last - first));
}

}  // namespace platform
