#include "ByteRuns.h"

namespace engine {

bool IsByteForByte(const Replacement& r, const CaseFolding* ignoringCase) {
  if (r.from.size() != 1 || r.to.size() != 1) return false;
  if (r.from[0] == '\0' || r.to[0] == '\0') return false;
  if (!ignoringCase || ignoringCase->OneBytePerCharacter()) return true;
  // Where characters take several bytes, a letter ignoring case may match a longer character; an
  // ASCII byte that none matches is a character of its own wherever it is found.
  const auto b = static_cast<unsigned char>(r.from[0]);
  const std::vector<std::string>* longer =
      b < 0x80 ? ignoringCase->LongerCharactersLike(b) : nullptr;
  return longer && longer->empty();
}

void ComposeInto(ByteTable& table, const Replacement& oneByte, const CaseFolding* ignoringCase) {
  const auto from = static_cast<std::uint8_t>(oneByte.from[0]);
  const auto to = static_cast<std::uint8_t>(oneByte.to[0]);
  // Compares what each entry maps to now, not its index, so a to b followed by b to c leaves a
  // mapped to c.
  for (auto& current : table)
    if (current == from ||
        (ignoringCase && ignoringCase->UpperTable()[current] == ignoringCase->UpperTable()[from]))
      current = to;
}

bool MayGoBefore(const Replacement& oneByte, const Replacement& r, const ByteTable* fold) {
  auto compared = [fold](char c) {
    const auto b = static_cast<std::uint8_t>(c);
    return fold ? (*fold)[b] : b;
  };
  const std::uint8_t from = compared(oneByte.from[0]), to = compared(oneByte.to[0]);
  // With a to b moved ahead of r, a pattern holding b could match the new b, and one holding a
  // could lose matches.
  for (const char c : r.from)
    if (compared(c) == from || compared(c) == to) return false;
  // An a put in by r would be missed by an a to b made earlier.
  for (const char c : r.to)
    if (c == '\0' || compared(c) == from) return false;
  return true;
}

}  // namespace engine
