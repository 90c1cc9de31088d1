#include "ByteRuns.h"

namespace engine {

bool IsByteForByte(const Replacement& r, const CaseFolding* ignoringCase) {
  if (r.from.size() != 1 || r.to.size() != 1) return false;
  if (r.from[0] == '\0' || r.to[0] == '\0') return false;
  // Where characters take several bytes, a letter ignoring case may match one of several bytes.
  return !ignoringCase || ignoringCase->OneBytePerCharacter();
}

ByteTable ComposeByteRun(std::span<const Replacement> replacements, std::size_t& i,
                         const CaseFolding* ignoringCase) {
  ByteTable table = IdentityTable();
  for (; i < replacements.size() && IsByteForByte(replacements[i], ignoringCase); ++i) {
    const auto from = static_cast<std::uint8_t>(replacements[i].from[0]);
    const auto to = static_cast<std::uint8_t>(replacements[i].to[0]);
    for (auto& current : table)
      if (current == from ||
          (ignoringCase && ignoringCase->UpperTable()[current] == ignoringCase->UpperTable()[from]))
        current = to;
  }
  return table;
}

}  // namespace engine
