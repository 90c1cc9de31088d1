// Counting the bytes of a text once, and following the counts through the replacements.
#include "ByteCounts.h"

namespace engine {

ByteCounts::ByteCounts(std::string_view text) {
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

bool ByteCounts::MayOccur(std::string_view pattern, const ByteTable* fold) const {
  for (const char c : pattern) {
    const auto byte = static_cast<unsigned char>(c);
    std::uint64_t available = 0;
    if (!fold) {
      available = count_[byte];
    } else {
      // Any byte folding to the same value can stand for this one, so a lower-casing fold with 3
      // of 'A' and none of 'a' gives 3.
      for (int b = 0; b < 256; ++b)
        if ((*fold)[b] == (*fold)[byte]) available += count_[b];
    }
    if (available == 0) return false;
  }
  return true;
}

// A zero is certain even where counts are upper bounds, so resetting those entries cannot change
// the mapped text.
void ByteCounts::LeaveOutAbsent(ByteTable& table) const {
  for (int b = 0; b < 256; ++b)
    if (count_[b] == 0) table[b] = static_cast<std::uint8_t>(b);
}

void ByteCounts::AfterTable(const ByteTable& table) {
  std::array<std::uint64_t, 256> mapped{};
  // Summed into a fresh array because a byte can be both source and target: a to b and b to c turn
  // counts 3, 2 into b 3, c 2.
  for (int b = 0; b < 256; ++b) mapped[table[b]] += count_[b];
  count_ = mapped;
}

void ByteCounts::AfterReplace(std::string_view from, std::string_view to,
                              std::uint64_t occurrences, bool exact) {
  // Inexact matches take nothing away, since a count too low could make MayOccur rule out a real
  // match.
  if (exact)
    for (const char c : from) count_[static_cast<unsigned char>(c)] -= occurrences;
  for (const char c : to) count_[static_cast<unsigned char>(c)] += occurrences;
}

}  // namespace engine
