#include "platform/Strings.h"

#include <algorithm>
#include <cstring>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"

namespace platform {
namespace {

// 0-based index of the first occurrence of needle in hay at or after from, or npos.
std::size_t FindBytes(std::string_view hay, std::string_view needle, std::size_t from) {
  if (needle.empty() || from >= hay.size() || needle.size() > hay.size() - from)
    return std::string_view::npos;
  const void* hit = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  return hit ? static_cast<const char*>(hit) - hay.data() : std::string_view::npos;
}

// Ignoring case where a character may take more than one byte: the search steps from character
// to character, so a match always begins and ends on a character boundary, and it may differ in
// length from the pattern (a letter and its upper case need not have the same length).
std::string ReplaceIgnoringCaseByCharacter(std::string_view S, std::size_t scannedLength,
                                           std::string_view OldPattern,
                                           std::string_view NewPattern, const CodePage& cp) {
  std::vector<std::uint32_t> pattern;
  for (std::size_t i = 0; i < OldPattern.size();) {
    const std::size_t length = cp.CharLength(OldPattern, i);
    pattern.push_back(cp.UpperChar(OldPattern, i, length));
    i += length;
  }
  const std::string_view scanned = S.substr(0, scannedLength);
  std::string result;
  std::size_t copied = 0;
  for (std::size_t at = 0; at < scanned.size();) {
    std::size_t end = at;
    std::size_t matched = 0;
    while (matched < pattern.size() && end < scanned.size()) {
      const std::size_t length = cp.CharLength(scanned, end);
      if (cp.UpperChar(scanned, end, length) != pattern[matched]) break;
      end += length;
      ++matched;
    }
    if (matched == pattern.size()) {
      result.append(S.data() + copied, at - copied);
      result.append(NewPattern);
      copied = at = end;
    } else {
      at += cp.CharLength(scanned, at);
    }
  }
  result.append(S.data() + copied, S.size() - copied);
  return result;
}

}  // namespace

TextPos Pos(std::string_view SubStr, std::string_view S) { return PosEx(SubStr, S, 1); }

TextPos PosEx(std::string_view SubStr, std::string_view S, TextPos Offset) {
  const std::size_t from = Offset < 1 ? 0 : static_cast<std::size_t>(Offset - 1);
  const std::size_t at = FindBytes(S, SubStr, from);
  return at == std::string_view::npos ? 0 : static_cast<TextPos>(at) + 1;
}

std::string StringReplace(std::string_view S, std::string_view OldPattern,
                          std::string_view NewPattern, TReplaceFlags Flags) {
  if (OldPattern.empty()) return std::string(S);
  // Only the text before the first NUL is scanned.
  const std::size_t nul = S.find('\0');
  const std::string_view scanned = S.substr(0, nul);

  // Ignoring case, the search runs over upper-case copies; in an 8-bit code page every byte
  // keeps its place, so positions found there are positions in S.
  std::string upperScanned, upperPattern;
  std::string_view hay = scanned, needle = OldPattern;
  if (Flags == TReplaceFlags::rfReplaceAllIgnoreCase) {
    const CodePage& cp = CodePage::System();
    if (cp.GetKind() != CodePage::Kind::SingleByte)
      return ReplaceIgnoringCaseByCharacter(S, scanned.size(), OldPattern, NewPattern, cp);
    upperScanned = cp.UpperCase(scanned);
    upperPattern = cp.UpperCase(OldPattern);
    hay = upperScanned;
    needle = upperPattern;
  }

  std::string result;
  std::size_t copied = 0;
  std::size_t at = FindBytes(hay, needle, 0);
  if (at == std::string_view::npos) return std::string(S);
  result.reserve(S.size());
  while (at != std::string_view::npos) {
    result.append(S.data() + copied, at - copied);
    result.append(NewPattern);
    copied = at + needle.size();
    at = FindBytes(hay, needle, copied);
  }
  result.append(S.data() + copied, S.size() - copied);
  return result;
}

std::string LowerCase(std::string_view S) {
  std::string result(S);
  for (char& c : result)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c - 'A' + 'a');
  return result;
}

std::string MidStr(std::string_view S, TextPos Start, TextPos Count) {
  if (Count < 1) return {};
  const TextPos first = Start < 1 ? 0 : Start - 1;
  if (first >= static_cast<TextPos>(S.size())) return {};
  return std::string(S.substr(static_cast<std::size_t>(first), static_cast<std::size_t>(Count)));
}

std::string RightStr(std::string_view S, TextPos Count) {
  if (Count < 1) return {};
  const std::size_t n = std::min<std::size_t>(S.size(), static_cast<std::size_t>(Count));
  return std::string(S.substr(S.size() - n));
}

std::int32_t StrToInt(std::string_view S) {
  auto fail = [S]() -> EConvertError {
    return EConvertError("'" + std::string(S) + "' is not a valid integer value");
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
  if (value < INT32_MIN || value > INT32_MAX) throw fail();
  return static_cast<std::int32_t>(value);
}

std::string Trim(std::string_view S) {
  auto isBlank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t first = 0, last = S.size();
  while (first < last && isBlank(S[first])) ++first;
  while (last > first && isBlank(S[last - 1])) --last;
  return std::string(S.substr(first, last - first));
}

}  // namespace platform
