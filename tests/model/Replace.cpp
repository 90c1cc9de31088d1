#include "tests/model/Replace.h"

#include <algorithm>
#include <cassert>

#include "tests/model/Characters.h"

namespace model {

namespace {

// The bytes of a match of pattern at text[at], or 0; the text is looked at only before end.
// With case, bytes are compared, wherever they stand. Without case, characters are compared by
// their upper-case forms, so a match begins and ends on whole characters of both texts.
std::size_t MatchAt(Page page, bool withCase, const std::string& text, std::size_t end,
                    std::size_t at, const std::string& pattern) {
  if (withCase)
    return end - at >= pattern.size() && text.compare(at, pattern.size(), pattern) == 0 ? pattern.size() : 0;
  std::size_t t = at;
  for (std::size_t p = 0; p < pattern.size();) {
    if (t >= end) return 0;
    const std::size_t textLength = CharLength(page, text, t);
    const std::size_t patternLength = CharLength(page, pattern, p);
    if (UpperValue(page, std::string_view(text.data() + t, textLength)) !=
        UpperValue(page, std::string_view(pattern.data() + p, patternLength)))
      return 0;
    t += textLength;
    p += patternLength;
  }
  return t - at;
}

}  // namespace

std::string ReplaceAll(Page page, bool withCase, const std::string& text,
                       const std::string& pattern, const std::string& replacement) {
  assert(!pattern.empty());
  const std::size_t end = std::min(text.find('\0'), text.size());
  std::string result;
  std::size_t at = 0;
  while (at < end) {
    if (const std::size_t matched = MatchAt(page, withCase, text, end, at, pattern)) {
      result += replacement;
      at += matched;
    } else {
      const std::size_t length = withCase ? 1 : CharLength(page, text, at);
      result.append(text, at, length);
      at += length;
    }
  }
  return result.append(text, at);
}

}  // namespace model
