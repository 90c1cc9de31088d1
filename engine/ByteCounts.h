// How often each byte occurs in a text, kept up to date through a sequence of replacements so
// that a pattern the text can no longer hold is not searched for at all.
#pragma once

#include <array>
#include <cstdint>
#include <string_view>

#include "engine/ByteTable.h"

namespace engine {

// Exact where the occurrences replaced are known byte for byte, upper bounds where they are not
// (ignoring case: the bytes matched may be either case of the pattern's letters).
class ByteCounts {
 public:
  explicit ByteCounts(std::string_view text);

  // False when some byte of pattern (folded through fold, when given) is absent from the text.
  bool MayOccur(std::string_view pattern, const ByteTable* fold) const;

  // Makes the table leave alone the bytes the text does not hold.
  void LeaveOutAbsent(ByteTable& table) const;

  void AfterTable(const ByteTable& table);
  void AfterReplace(std::string_view from, std::string_view to, std::uint64_t occurrences,
                    bool exact);

 private:
  std::array<std::uint64_t, 256> count_{};
};

}  // namespace engine
