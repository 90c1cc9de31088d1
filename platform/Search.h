// Finding a pattern in a text, fast and in one pass: blocks of sixteen bytes are compared at
// once with the pattern's first and last bytes, and only where both fit is the rest compared.
// Ignoring case, a folding table (the upper case of each byte) gives the bytes that fit, with no
// folded copy of the text. The C library's memchr and memmem serve where that does not apply.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

namespace platform {

using FoldTable = std::array<std::uint8_t, 256>;

// The ASCII lower case of each byte (A to Z become a to z).
const FoldTable& AsciiLowerTable();

// 0-based index of the first occurrence of needle in hay at or after from, or npos.
std::size_t FindBytes(std::string_view hay, std::string_view needle, std::size_t from);

// Finds the occurrences of one pattern in one text from left to right. The text may change
// before the position last passed to Next, never after it.
class Matcher {
 public:
  // fold nullptr: bytes compare exactly; otherwise two bytes match when their folds are equal.
  Matcher(std::string_view text, std::string_view pattern, const FoldTable* fold);

  // The first occurrence at or after from, or npos.
  std::size_t Next(std::size_t from);

 private:
  bool RestMatchesAt(std::size_t at) const;
  std::size_t NextByBlocks(std::size_t from);
  std::size_t NextOneByOne(std::size_t from) const;

  const char* text_;
  std::size_t size_;
  std::string pattern_;  // folded when fold_ is set
  const FoldTable* fold_;
  // The bytes that fit the pattern's first and last byte: one, or two (a letter in both cases).
  unsigned char first_[2] = {0, 0};
  unsigned char last_[2] = {0, 0};
  bool blocks_ = false;  // the block search applies
  // Bytes compared without finding an occurrence; when they outweigh the text passed so far,
  // the search goes over to memmem, which stays linear whatever the text.
  std::size_t wastedBytes_ = 0;
  bool useMemmem_ = false;
};

}  // namespace platform
