// Finding a pattern in a text, fast and in one pass: blocks of the text are compared at once
// with the pattern's first and last bytes, and only where both fit is the rest compared.
// Ignoring case, a folding table (the upper case of each byte) gives the bytes that fit, with no
// folded copy of the text. Where that does not apply, or compares too much in vain, the Two-Way
// search takes over: every search here is linear in the text whatever the text and the pattern.
#pragma once

#include <cstddef>
#include <memory>
#include <string>
#include <string_view>

#include "engine/ByteTable.h"
#include "engine/Policy.h"

namespace engine {

// 0-based index of the first occurrence of needle in hay at or after from, or npos; an empty
// needle is found nowhere. Linear in the bytes searched, like every search of the Matcher.
std::size_t FindBytes(std::string_view hay, std::string_view needle, std::size_t from);

namespace detail {
struct Kernels;
}
class TwoWayPattern;

// Finds the occurrences of one pattern in one text from left to right. The text may change
// before the position last passed to Next, never after it.
class Matcher {
 public:
  // fold nullptr: bytes compare exactly; otherwise two bytes match when their folds are equal.
  Matcher(std::string_view text, std::string_view pattern, const ByteTable* fold);
  ~Matcher();

  // The first occurrence at or after from, or npos.
  std::size_t Next(std::size_t from);

  // Where a replacing copy stopped: text[0, read) is in out[0, write).
  struct Copied {
    std::size_t read;
    std::size_t write;
  };
  // Copies the text from `from` on into out from write on, each occurrence replaced by to, as far
  // as the block scan goes: it leaves the last few blocks of the text, and stops where it
  // compares too much in vain (Next then goes on with the Two-Way search). out grows as it needs
  // and may end longer than write. Occurrences are the ones Next would give from `from`. It
  // leaves the whole text for a replacement longer than policy::kLongestBlockCopied.
  // replaced, when given, is added the number of occurrences replaced.
  Copied ReplaceByBlocks(std::size_t from, std::string_view to, std::string& out,
                         std::size_t write, std::size_t* replaced = nullptr);

  // What the search did so far: bytes compared where the pattern did not fit, and whether the
  // block search gave up for the Two-Way search (not where the block search never applied).
  std::size_t ComparedInVain() const { return wastedBytes_; }
  bool HandedOver() const { return handedOver_; }

 private:
  bool RestMatchesAt(std::size_t at) const;
  std::size_t NextByBlocks(std::size_t from);
  std::size_t NextOneByOne(std::size_t from) const;
  void UseTwoWay();
  void HandOver();
  std::size_t NextByTwoWay(std::size_t from) const;

  const char* text_;
  std::size_t size_;
  std::string pattern_;  // folded when fold_ is set
  const ByteTable* fold_;
  // The bytes that fit the pattern's first and last byte: one, or two (a letter in both cases).
  unsigned char first_[2] = {0, 0};
  unsigned char last_[2] = {0, 0};
  const detail::Kernels* blocks_ = nullptr;  // the scans in force, when the block search applies
  // Bytes compared without finding an occurrence; when they outweigh the text passed so far,
  // the search goes over to the Two-Way search for good.
  std::size_t wastedBytes_ = 0;
  bool handedOver_ = false;
  std::unique_ptr<TwoWayPattern> twoWay_;
};

}  // namespace engine
