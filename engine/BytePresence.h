// Which bytes a piece of the text may hold, followed through a sequence of replacements, so that
// a pattern with a byte the piece cannot hold is not searched for there. Exact when taken, an
// upper bound after each replacement: the bytes put in are added, none is ever taken away.
#pragma once

#include <array>
#include <string_view>

#include "engine/ByteTable.h"

namespace engine {

class BytePresence {
 public:
  // fold: how the patterns compare (their bytes given folded through it), or nullptr: exactly.
  BytePresence(std::string_view piece, const ByteTable* fold) : fold_(fold) {
    for (const char c : piece) present_[static_cast<unsigned char>(c)] = true;
    Refold();
  }

  // False when some byte of the pattern, as compared, cannot be in the piece.
  bool MayHold(std::string_view compared) const {
    const std::array<bool, 256>& seen = fold_ ? folded_ : present_;
    for (const char c : compared)
      if (!seen[static_cast<unsigned char>(c)]) return false;
    return true;
  }

  void Add(std::string_view bytes) {
    for (const char c : bytes) {
      const auto b = static_cast<unsigned char>(c);
      present_[b] = true;
      if (fold_) folded_[(*fold_)[b]] = true;
    }
  }

  // After a table from byte to byte changed the piece.
  void AfterTable(const ByteTable& table) {
    std::array<bool, 256> mapped{};
    for (int b = 0; b < 256; ++b)
      if (present_[b]) mapped[table[b]] = true;
    present_ = mapped;
    Refold();
  }

 private:
  void Refold() {
    if (!fold_) return;
    folded_ = {};
    for (int b = 0; b < 256; ++b)
      if (present_[b]) folded_[(*fold_)[b]] = true;
  }

  const ByteTable* fold_;
  std::array<bool, 256> present_{};
  std::array<bool, 256> folded_{};
};

}  // namespace engine
