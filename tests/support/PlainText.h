// The rules of the run's replacements and line breaks written out plainly over a whole text, the
// simplest way that can be right, for the engine's tests to hold its stages against. Nothing of
// the engine is used but the CaseFolding that says which characters are the same letter.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CaseFolding.h"

namespace plain {

// Whether the pattern matches the text at `at`, character by character: exact bytes, or ignoring
// case the upper-case forms of whole characters (a character may take another number of bytes
// than the pattern's), never part of one. The end of the match is put in `end`.
inline bool MatchesAt(std::string_view text, std::size_t at, std::string_view pattern,
                      const engine::CaseFolding* folding, std::size_t& end) {
  if (!folding) {
    if (text.substr(at, pattern.size()) != pattern) return false;
    end = at + pattern.size();
    return true;
  }
  std::size_t i = at, k = 0;
  while (k < pattern.size()) {
    if (i >= text.size()) return false;
    const std::size_t textLength = folding->CharLength(text, i);
    const std::size_t patternLength = folding->CharLength(pattern, k);
    if (folding->UpperChar(text, i, textLength) != folding->UpperChar(pattern, k, patternLength))
      return false;
    i += textLength;
    k += patternLength;
  }
  end = i;
  return true;
}

// Every occurrence of from, left to right, none overlapping and none in what was put in, becomes
// to. The scan ends at the first NUL (the rest is kept), so a pattern with a NUL never matches;
// an empty pattern changes nothing.
inline std::string ReplaceAll(std::string_view text, std::string_view from, std::string_view to,
                              const engine::CaseFolding* folding) {
  const std::string_view scanned = text.substr(0, text.find('\0'));
  std::string out;
  std::size_t i = 0;
  while (i < scanned.size()) {
    std::size_t end;
    if (!from.empty() && MatchesAt(scanned, i, from, folding, end)) {
      out += to;
      i = end;
    } else {
      const std::size_t length = folding ? folding->CharLength(scanned, i) : 1;
      out += scanned.substr(i, length);
      i += length;
    }
  }
  out += text.substr(i);
  return out;
}

struct Pair {
  std::string_view from, to;
};

// The pairs in order, each over what the ones before it made.
template <class Pairs>
std::string ReplaceSequence(std::string text, const Pairs& pairs,
                            const engine::CaseFolding* folding) {
  for (const auto& pair : pairs) text = ReplaceAll(text, pair.from, pair.to, folding);
  return text;
}

// The text with nothing after its first NUL, and every line ended by CR LF: a line ends at
// CR LF, at a lone CR or at a lone LF; a last line without a line end is still a line.
inline std::string LineBreaks(std::string_view text) {
  const std::string_view s = text.substr(0, text.find('\0'));
  std::string out;
  for (std::size_t i = 0; i < s.size(); ++i) {
    if (s[i] == '\r' && i + 1 < s.size() && s[i + 1] == '\n') ++i;
    if (s[i] == '\r' || s[i] == '\n')
      out += "\r\n";
    else
      out += s[i];
  }
  if (!s.empty() && s.back() != '\r' && s.back() != '\n') out += "\r\n";
  return out;
}

}  // namespace plain
