// Replacing ignoring case character by character, for code pages of several bytes a character.
#include "ReplaceByCharacter.h"

#include <cstdint>
#include <vector>

namespace engine {

std::string ReplaceIgnoringCaseByCharacter(std::string_view text, std::size_t scanned,
                                           std::string_view from, std::string_view to,
                                           const CaseFolding& folding) {
  std::vector<std::uint32_t> pattern;
  for (std::size_t i = 0; i < from.size();) {
    const std::size_t length = folding.CharLength(from, i);
    pattern.push_back(folding.UpperChar(from, i, length));
    i += length;
  }
  const ByteTable& upper = folding.UpperTable();
  const std::string_view part = text.substr(0, scanned);
  std::string result;
  std::size_t copied = 0;
  for (std::size_t at = 0; at < part.size();) {
    // Most characters are ASCII: those that cannot begin a match are passed over at once.
    const auto byte = static_cast<unsigned char>(part[at]);
    if (byte < 0x80 && upper[byte] != pattern[0]) {
      ++at;
      continue;
    }
    std::size_t end = at;
    std::size_t matched = 0;
    while (matched < pattern.size() && end < part.size()) {
      const std::size_t length = folding.CharLength(part, end);
      if (folding.UpperChar(part, end, length) != pattern[matched]) break;
      end += length;
      ++matched;
    }
    if (matched == pattern.size()) {
      result.append(text.data() + copied, at - copied);
      result.append(to);
      copied = at = end;
    } else {
      at += folding.CharLength(part, at);
    }
  }
  result.append(text.data() + copied, text.size() - copied);
  return result;
}

}  // namespace engine
