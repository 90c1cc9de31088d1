#include "platform/Strings.h"

#include <algorithm>
#include <cstring>
#include <optional>
#include <vector>

#include "platform/CodePage.h"
#include "platform/Exceptions.h"
#include "platform/LargeText.h"
#include "platform/Search.h"

namespace platform {
namespace {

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
    // Most characters are ASCII: those that cannot begin a match are passed over at once.
    const auto byte = static_cast<unsigned char>(scanned[at]);
    if (byte < 0x80 && cp.Upper(byte) != pattern[0]) {
      ++at;
      continue;
    }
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

namespace {

// The length of the part of S before its first NUL: the part a replacement scans.
std::size_t ScannedLength(const std::string& S) {
  const void* nul = std::memchr(S.data(), '\0', S.size());
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - S.data()) : S.size();
}

// StringReplaceInPlace on S, whose first scanned bytes come before any NUL. A replacement that
// grows the text is built in spare, which then holds the old text: across a sequence of
// replacements the same two buffers serve, and fresh memory is not touched again. Returns the
// number of occurrences replaced (0 when they were not counted: ignoring case by character).
std::size_t ReplaceWithin(std::string& S, std::size_t scanned, std::string_view OldPattern,
                   std::string_view NewPattern, TReplaceFlags Flags, std::string& spare) {
  if (OldPattern.empty() || S.empty()) return 0;
  const FoldTable* fold = nullptr;
  if (Flags == TReplaceFlags::rfReplaceAllIgnoreCase) {
    const CodePage& cp = CodePage::System();
    if (cp.GetKind() != CodePage::Kind::SingleByte) {
      S = ReplaceIgnoringCaseByCharacter(S, scanned, OldPattern, NewPattern, cp);
      return 0;
    }
    fold = &cp.UpperTable();
  }

  const std::string_view text(S.data(), scanned);
  const std::size_t oldLength = OldPattern.size(), newLength = NewPattern.size();
  Matcher matcher(text, OldPattern, fold);
  std::size_t at = matcher.Next(0);
  if (at == std::string_view::npos) return 0;
  char* data = S.data();
  std::size_t count = 0;

  if (newLength == oldLength) {  // overwrite in place
    for (; at != std::string_view::npos; at = matcher.Next(at + oldLength), ++count)
      std::memcpy(data + at, NewPattern.data(), newLength);
    return count;
  }
  if (newLength < oldLength) {  // in place: the text shrinks, writes stay behind the search
    std::size_t write = at, read = at;
    for (; at != std::string_view::npos; at = matcher.Next(read)) {
      std::memmove(data + write, data + read, at - read);
      write += at - read;
      std::memcpy(data + write, NewPattern.data(), newLength);
      write += newLength;
      read = at + oldLength;
      ++count;
    }
    std::memmove(data + write, data + read, S.size() - read);
    S.resize(write + S.size() - read);
    return count;
  }
  // Growing: count first, then build the result once at its final size.
  for (std::size_t c = at; c != std::string_view::npos; c = matcher.Next(c + oldLength)) ++count;
  spare.clear();
  // Room to spare, so that the growing replacements after this one fit in the same buffer.
  const std::size_t needed = S.size() + count * (newLength - oldLength);
  if (spare.capacity() < needed) ReserveLargeText(spare, needed + needed / 8);
  Matcher again(text, OldPattern, fold);
  std::size_t read = 0;
  for (at = again.Next(0); at != std::string_view::npos; at = again.Next(read)) {
    spare.append(data + read, at - read);
    spare.append(NewPattern);
    read = at + oldLength;
  }
  spare.append(data + read, S.size() - read);
  S.swap(spare);
  return count;
}

// How often each byte occurs in the text, kept from replacement to replacement: exactly where
// the occurrences replaced are known byte for byte, as upper bounds where they are not (ignoring
// case). A pattern holding a byte the text no longer has cannot occur, and its pass is skipped.
class ByteCounts {
 public:
  explicit ByteCounts(std::string_view text) {
    // Four tables, so that consecutive bytes do not wait on the same counter.
    std::uint64_t part[4][256] = {};
    const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
    std::size_t i = 0;
    for (; i + 4 <= text.size(); i += 4) {
      ++part[0][bytes[i]];
      ++part[1][bytes[i + 1]];
      ++part[2][bytes[i + 2]];
      ++part[3][bytes[i + 3]];
    }
    for (; i < text.size(); ++i) ++part[0][bytes[i]];
    for (int b = 0; b < 256; ++b) count_[b] = part[0][b] + part[1][b] + part[2][b] + part[3][b];
  }

  bool MayOccur(std::string_view pattern, const FoldTable* fold) const {
    for (const char c : pattern) {
      const auto byte = static_cast<unsigned char>(c);
      std::uint64_t available = 0;
      if (!fold) {
        available = count_[byte];
      } else {
        for (int b = 0; b < 256; ++b)
          if ((*fold)[b] == (*fold)[byte]) available += count_[b];
      }
      if (available == 0) return false;
    }
    return true;
  }

  // Makes the table leave alone the bytes the text does not hold.
  void LeaveOutAbsent(FoldTable& map) const {
    for (int b = 0; b < 256; ++b)
      if (count_[b] == 0) map[b] = static_cast<std::uint8_t>(b);
  }

  void AfterMap(const FoldTable& map) {
    std::array<std::uint64_t, 256> mapped{};
    for (int b = 0; b < 256; ++b) mapped[map[b]] += count_[b];
    count_ = mapped;
  }

  void AfterReplace(std::string_view oldPattern, std::string_view newPattern,
                    std::uint64_t occurrences, bool exact) {
    if (exact)
      for (const char c : oldPattern) count_[static_cast<unsigned char>(c)] -= occurrences;
    for (const char c : newPattern) count_[static_cast<unsigned char>(c)] += occurrences;
  }

 private:
  std::array<std::uint64_t, 256> count_{};
};

}  // namespace

void StringReplaceInPlace(std::string& S, std::string_view OldPattern,
                          std::string_view NewPattern, TReplaceFlags Flags) {
  std::string spare;
  ReplaceWithin(S, ScannedLength(S), OldPattern, NewPattern, Flags, spare);
}

std::string StringReplace(std::string_view S, std::string_view OldPattern,
                          std::string_view NewPattern, TReplaceFlags Flags) {
  std::string result(S);
  StringReplaceInPlace(result, OldPattern, NewPattern, Flags);
  return result;
}

namespace {

// True when the replacement changes single bytes into single bytes everywhere, so that it is a
// table from byte to byte. A NUL on either side is left to the general path: the scan stops at
// a NUL, and a NUL put in stops the scans of the later replacements.
bool IsByteForByte(const TReplacement& r, TReplaceFlags Flags) {
  if (r.OldPattern.size() != 1 || r.NewPattern.size() != 1) return false;
  if (r.OldPattern[0] == '\0' || r.NewPattern[0] == '\0') return false;
  // In a multi-byte code page a letter ignoring case may match a character of several bytes.
  return Flags == TReplaceFlags::rfReplaceAll ||
         CodePage::System().GetKind() == CodePage::Kind::SingleByte;
}

// Replaces every byte b of text[0, size) by map[b]. When few bytes change, sixteen bytes at a time
// are compared with each changing byte and the new bytes selected, with no table lookups.
#if defined(__linux__) && defined(__x86_64__) && defined(__GNUC__)
// Twice the bytes a step where the processor has AVX2; chosen when the program starts.
__attribute__((target_clones("avx2", "default")))
#endif
void ApplyByteMap(unsigned char* text, std::size_t size, const FoldTable& map) {
  unsigned char from[256], to[256];
  int changing = 0;
  for (int b = 0; b < 256; ++b)
    if (map[b] != b) {
      from[changing] = static_cast<unsigned char>(b);
      to[changing++] = map[b];
    }
  if (changing == 0) return;
  std::size_t k = 0;
#if defined(__GNUC__)
  if (changing <= 24) {
    using Block = unsigned char __attribute__((vector_size(32)));
    for (; k + 32 <= size; k += 32) {
      Block original, result;
      std::memcpy(&original, text + k, 32);
      result = original;
      for (int c = 0; c < changing; ++c) {
        const Block hit = reinterpret_cast<Block>(original == from[c]);
        result = hit ? to[c] : result;
      }
      std::memcpy(text + k, &result, 32);
    }
  }
#endif
  for (; k < size; ++k) text[k] = map[text[k]];
}

}  // namespace

void StringReplaceSequence(std::string& S, const std::vector<TReplacement>& Replacements,
                           TReplaceFlags Flags) {
  const bool ignoreCase = Flags == TReplaceFlags::rfReplaceAllIgnoreCase;
  const CodePage& cp = CodePage::System();
  const FoldTable* fold = ignoreCase ? &cp.UpperTable() : nullptr;
  std::string spare;
  // The text holds no NUL unless a replacement puts one in: only then is it looked for again.
  bool mayHoldNul = std::memchr(S.data(), '\0', S.size()) != nullptr;
  auto scanned = [&] { return mayHoldNul ? ScannedLength(S) : S.size(); };
  // Counting costs about two passes; it pays off where many patterns are searched, in a text
  // without NULs, in a single-byte code page.
  std::size_t patterns = 0;
  for (const TReplacement& r : Replacements) patterns += !IsByteForByte(r, Flags);
  std::optional<ByteCounts> counts;
  if (patterns >= 16 && !mayHoldNul && (!ignoreCase || cp.GetKind() == CodePage::Kind::SingleByte))
    counts.emplace(S);

  for (std::size_t i = 0; i < Replacements.size();) {
    if (!IsByteForByte(Replacements[i], Flags)) {
      const TReplacement& r = Replacements[i];
      ++i;
      if (counts && !counts->MayOccur(r.OldPattern, fold)) continue;
      const std::size_t replaced = ReplaceWithin(S, scanned(), r.OldPattern, r.NewPattern, Flags, spare);
      if (r.NewPattern.find('\0') != std::string_view::npos) {
        mayHoldNul = true;
        counts.reset();  // the scan now ends at that NUL: the counts no longer describe it
      }
      if (counts) counts->AfterReplace(r.OldPattern, r.NewPattern, replaced, !ignoreCase);
      continue;
    }
    // Compose the run into one table: each byte ends as the run's replacements make it in turn.
    FoldTable map;
    for (int b = 0; b < 256; ++b) map[b] = static_cast<std::uint8_t>(b);
    for (; i < Replacements.size() && IsByteForByte(Replacements[i], Flags); ++i) {
      const auto from = static_cast<std::uint8_t>(Replacements[i].OldPattern[0]);
      const auto to = static_cast<std::uint8_t>(Replacements[i].NewPattern[0]);
      for (auto& current : map)
        if (current == from || (ignoreCase && cp.Upper(current) == cp.Upper(from))) current = to;
    }
    if (counts) {
      counts->LeaveOutAbsent(map);  // bytes the text does not hold need no comparing
      counts->AfterMap(map);
    }
    ApplyByteMap(reinterpret_cast<unsigned char*>(S.data()), scanned(), map);
  }
}

TextPos PosExInLowerCase(std::string_view LowerSubStr, std::string_view S, TextPos Offset) {
  const std::size_t from = Offset < 1 ? 0 : static_cast<std::size_t>(Offset - 1);
  Matcher matcher(S, LowerSubStr, &AsciiLowerTable());
  const std::size_t at = from < S.size() ? matcher.Next(from) : std::string_view::npos;
  return at == std::string_view::npos ? 0 : static_cast<TextPos>(at) + 1;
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
