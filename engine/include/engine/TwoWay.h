// A pattern prepared for a search that is linear in the text whatever the text and the pattern:
// Crochemore and Perrin's Two-Way algorithm, which splits the pattern at its critical
// factorisation and keeps no more than a count of bytes known to match between windows, with a
// skip on the last byte of each window. It is the engine's own, so that every system searches
// the same way and none falls back to a search that may compare the same bytes again and again.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "engine/ByteTable.h"

namespace engine {

class TwoWayPattern {
 public:
  // needle must not be empty. fold nullptr: bytes compare exactly; otherwise a byte of the text
  // fits a byte of the needle when its fold is that byte, so the needle is given folded. The
  // table must outlive the pattern.
  explicit TwoWayPattern(std::string_view needle, const ByteTable* fold = nullptr);

  // 0-based index of the first occurrence at or after from, or npos. When compared is given, it
  // receives the number of the text's bytes read on the way (a byte read twice counts twice):
  // never more than three times the bytes searched, which the tests hold the search to.
  std::size_t Find(std::string_view hay, std::size_t from, std::size_t* compared = nullptr) const;

 private:
  template <class Fold>
  std::size_t FindWith(std::string_view hay, std::size_t from, std::size_t* compared,
                       Fold fold) const;

  std::string needle_;
  const ByteTable* fold_;
  std::size_t split_ = 0;   // where the right half of the critical factorisation begins
  std::size_t period_ = 1;  // the needle's period when periodic_, else the shift after a mismatch
  bool periodic_ = false;   // the left half repeats in the right one: windows share what matched
  std::size_t lastByteShift_[256];  // from a window's last byte to the next window that may fit
};

}  // namespace engine
