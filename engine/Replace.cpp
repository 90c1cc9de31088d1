// Replacing every occurrence of a pattern, and sequences of replacements: the text is
// overwritten in place when the replacement has the pattern's length, closed up in place when it
// is shorter, and built once at its final size in a second buffer when it is longer.
#include "engine/Replace.h"

#include <cstring>
#include <optional>

#include "ByteCounts.h"
#include "ByteRuns.h"
#include "ReplaceByCharacter.h"
#include "engine/LargeBuffer.h"
#include "engine/Search.h"

namespace engine {
namespace {

constexpr std::size_t npos = std::string_view::npos;

// The length of the part of text before its first NUL: the part a replacement scans.
std::size_t ScannedLength(const std::string& text) {
  const void* nul = std::memchr(text.data(), '\0', text.size());
  return nul ? static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()) : text.size();
}

// The replacements below start from the first occurrence, at, that matcher found in text and
// return the number of occurrences replaced.

std::size_t Overwrite(std::string& text, Matcher& matcher, std::size_t at, std::size_t fromLength,
                      std::string_view to) {
  std::size_t count = 0;
  for (; at != npos; at = matcher.Next(at + fromLength), ++count)
    std::memcpy(text.data() + at, to.data(), to.size());
  return count;
}

// The text shrinks: every write stays behind the search.
std::size_t CloseUp(std::string& text, Matcher& matcher, std::size_t at, std::size_t fromLength,
                    std::string_view to) {
  char* data = text.data();
  std::size_t count = 0, write = at, read = at;
  for (; at != npos; at = matcher.Next(read)) {
    std::memmove(data + write, data + read, at - read);
    write += at - read;
    std::memcpy(data + write, to.data(), to.size());
    write += to.size();
    read = at + fromLength;
    ++count;
  }
  std::memmove(data + write, data + read, text.size() - read);
  text.resize(write + text.size() - read);
  return count;
}

// The text grows: count first, then build the result once at its final size in spare, which
// then holds the old text. Across a sequence of replacements the same two buffers serve, and
// fresh memory is not touched again.
std::size_t Widen(std::string& text, std::size_t scanned, Matcher& matcher, std::size_t at,
                  std::string_view from, std::string_view to, const ByteTable* fold,
                  std::string& spare) {
  std::size_t count = 0;
  for (std::size_t c = at; c != npos; c = matcher.Next(c + from.size())) ++count;
  spare.clear();
  // Room to spare, so that the growing replacements after this one fit in the same buffer.
  const std::size_t needed = text.size() + count * (to.size() - from.size());
  if (spare.capacity() < needed) ReserveLargeText(spare, needed + needed / 8);
  Matcher again(std::string_view(text.data(), scanned), from, fold);
  std::size_t read = 0;
  for (at = again.Next(0); at != npos; at = again.Next(read)) {
    spare.append(text.data() + read, at - read);
    spare.append(to);
    read = at + from.size();
  }
  spare.append(text.data() + read, text.size() - read);
  text.swap(spare);
  return count;
}

// ReplaceAll on text, whose first scanned bytes come before any NUL. Returns the number of
// occurrences replaced (0 when they were not counted: ignoring case by character).
std::size_t ReplaceWithin(std::string& text, std::size_t scanned, std::string_view from,
                          std::string_view to, const CaseFolding* ignoringCase,
                          std::string& spare) {
  if (from.empty() || text.empty()) return 0;
  const ByteTable* fold = nullptr;
  if (ignoringCase) {
    if (!ignoringCase->OneBytePerCharacter()) {
      text = ReplaceIgnoringCaseByCharacter(text, scanned, from, to, *ignoringCase);
      return 0;
    }
    fold = &ignoringCase->UpperTable();
  }
  Matcher matcher(std::string_view(text.data(), scanned), from, fold);
  const std::size_t at = matcher.Next(0);
  if (at == npos) return 0;
  if (to.size() == from.size()) return Overwrite(text, matcher, at, from.size(), to);
  if (to.size() < from.size()) return CloseUp(text, matcher, at, from.size(), to);
  return Widen(text, scanned, matcher, at, from, to, fold, spare);
}

}  // namespace

void ReplaceAll(std::string& text, std::string_view from, std::string_view to,
                const CaseFolding* ignoringCase) {
  std::string spare;
  ReplaceWithin(text, ScannedLength(text), from, to, ignoringCase, spare);
}

void ReplaceSequence(std::string& text, std::span<const Replacement> replacements,
                     const CaseFolding* ignoringCase) {
  const ByteTable* fold = ignoringCase ? &ignoringCase->UpperTable() : nullptr;
  std::string spare;
  // The text holds no NUL unless a replacement puts one in: only then is it looked for again.
  bool mayHoldNul = std::memchr(text.data(), '\0', text.size()) != nullptr;
  auto scanned = [&] { return mayHoldNul ? ScannedLength(text) : text.size(); };
  // Counting costs about two passes; it pays off where many patterns are searched, in a text
  // without NULs, where characters are single bytes.
  std::size_t patterns = 0;
  for (const Replacement& r : replacements) patterns += !IsByteForByte(r, ignoringCase);
  std::optional<ByteCounts> counts;
  if (patterns >= 16 && !mayHoldNul && (!ignoringCase || ignoringCase->OneBytePerCharacter()))
    counts.emplace(text);

  for (std::size_t i = 0; i < replacements.size();) {
    if (IsByteForByte(replacements[i], ignoringCase)) {
      ByteTable table = ComposeByteRun(replacements, i, ignoringCase);
      if (counts) {
        counts->LeaveOutAbsent(table);  // bytes the text does not hold need no comparing
        counts->AfterTable(table);
      }
      ApplyByteTable(text.data(), scanned(), table);
      continue;
    }
    const Replacement& r = replacements[i++];
    if (counts && !counts->MayOccur(r.from, fold)) continue;
    const std::size_t replaced = ReplaceWithin(text, scanned(), r.from, r.to, ignoringCase, spare);
    if (r.to.find('\0') != std::string_view::npos) {
      mayHoldNul = true;
      counts.reset();  // the scan now ends at that NUL: the counts no longer describe it
    }
    if (counts) counts->AfterReplace(r.from, r.to, replaced, !ignoringCase);
  }
}

}  // namespace engine
