/*
 * Searches a text for a byte pattern, exactly or through a folding table. Matcher prepares the
 * pattern once, and Next then picks a route for each call: FindBytes for exact searches that
 * blocks do not serve, the block scan where first and last bytes can be compared in bulk, or a
 * position-by-position search. The block scan only proposes candidates, which RestMatchesAt
 * confirms, and it leaves the end of the text to NextOneByOne. The count of wasted bytes lasts
 * across calls, so a Matcher that has gone over to memmem stays with it.
 */
#include "platform/Search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__x86_64__) && defined(__GNUC__)
#include <immintrin.h>
#endif

namespace platform {

// Bytes from 128 up map to themselves, so the table does not depend on a code page.
const FoldTable& AsciiLowerTable() {
  static const FoldTable table = [] {
    FoldTable t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
  }();
  return table;
}

std::size_t FindBytes(std::string_view hay, std::string_view needle, std::size_t from) {
  // The order matters: from is known to be below the size before the subtraction, which could
  // otherwise wrap around. An empty needle is never found.
  if (needle.empty() || from >= hay.size() || needle.size() > hay.size() - from)
    return std::string_view::npos;
  if (needle.size() == 1) {
    const void* hit = std::memchr(hay.data() + from, needle[0], hay.size() - from);
    return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data())
               : std::string_view::npos;
  }
#if defined(__GLIBC__)
  const void* hit = memmem(hay.data() + from, hay.size() - from, needle.data(), needle.size());
  return hit ? static_cast<std::size_t>(static_cast<const char*>(hit) - hay.data())
             : std::string_view::npos;
#else
  return hay.find(needle, from);
#endif
}

namespace {

// The bytes whose fold is target (at most two wanted); false when there are more.
bool FittingBytes(const FoldTable* fold, unsigned char target, unsigned char (&bytes)[2]) {
  if (!fold) {
    bytes[0] = bytes[1] = target;
    return true;
  }
  // With the ASCII lower-case table, target 'a' collects 'A' and 'a'; target '7' collects only
  // itself.
  int count = 0;
  for (int b = 0; b < 256; ++b)
    if ((*fold)[b] == target) {
      // A third fitting byte cannot be held, so the block scan is given up for this pattern.
      if (count == 2) return false;
      bytes[count++] = static_cast<unsigned char>(b);
    }
  // Doubling a single byte lets the scan compare against two values without a special case.
  if (count == 1) bytes[1] = bytes[0];
  return count > 0;
}

}  // namespace

// The text is held by address, not copied, so its buffer must stay in place while the Matcher is
// used; the pattern is copied and folded here once, so later comparisons fold only the text.
Matcher::Matcher(std::string_view text, std::string_view pattern, const FoldTable* fold)
    : text_(text.data()), size_(text.size()), pattern_(pattern), fold_(fold) {
  if (pattern_.empty()) return;
  if (fold_)
    for (char& c : pattern_) c = static_cast<char>((*fold_)[static_cast<unsigned char>(c)]);
#if defined(__SSE2__)
  blocks_ = FittingBytes(fold_, static_cast<unsigned char>(pattern_.front()), first_) &&
            FittingBytes(fold_, static_cast<unsigned char>(pattern_.back()), last_);
#endif
}

// Does not check bounds: the caller must make sure that at plus the pattern's length stays within
// the text.
bool Matcher::RestMatchesAt(std::size_t at) const {
  if (!fold_) return std::memcmp(text_ + at, pattern_.data(), pattern_.size()) == 0;
  for (std::size_t k = 0; k < pattern_.size(); ++k)
    if ((*fold_)[static_cast<unsigned char>(text_[at + k])] != static_cast<unsigned char>(pattern_[k]))
      return false;
  return true;
}

std::size_t Matcher::NextOneByOne(std::size_t from) const {
  for (std::size_t at = from; at + pattern_.size() <= size_; ++at)
    if (RestMatchesAt(at)) return at;
  return std::string_view::npos;
}

#if defined(__SSE2__)
namespace {

// A block of the text in which some position has a fitting first and a fitting last byte:
// the block's start, its width and one bit per position; mask 0 when the scan reached the end.
struct FittingBlock {
  std::size_t at;
  std::size_t width;
  std::uint32_t mask;
};

FittingBlock FindFittingBlock16(const char* text, std::size_t size, std::size_t at,
                                std::size_t length, const unsigned char (&first)[2],
                                const unsigned char (&last)[2]) {
  const __m128i first0 = _mm_set1_epi8(static_cast<char>(first[0]));
  const __m128i first1 = _mm_set1_epi8(static_cast<char>(first[1]));
  const __m128i last0 = _mm_set1_epi8(static_cast<char>(last[0]));
  const __m128i last1 = _mm_set1_epi8(static_cast<char>(last[1]));
  // The tail load reads up to at + length - 1 + 15, which must lie inside the text. With size 40
  // and length 5 the blocks at 0 and 16 are scanned; at 32 the sum is 52, so the loop stops and
  // positions 32 to 35 are left to the caller.
  for (; at + length - 1 + 16 <= size; at += 16) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text + at + length - 1));
    // Position i fits when byte at + i can begin the pattern and byte at + i + length - 1 can end
    // it.
    const __m128i fits =
        _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(head, first0), _mm_cmpeq_epi8(head, first1)),
                      _mm_or_si128(_mm_cmpeq_epi8(tail, last0), _mm_cmpeq_epi8(tail, last1)));
    if (const auto mask = static_cast<std::uint32_t>(_mm_movemask_epi8(fits))) return {at, 16, mask};
  }
  return {at, 16, 0};
}

#if defined(__x86_64__) && defined(__GNUC__)
// The target attribute allows AVX2 in this one function without requiring it of the whole program,
// so the processor must be asked before it is called.
#define QUILLOMAR_HAVE_AVX2_SCAN 1
// The same, thirty-two bytes at a time, on processors that have AVX2.
__attribute__((target("avx2"))) FittingBlock FindFittingBlock32(
    const char* text, std::size_t size, std::size_t at, std::size_t length,
    const unsigned char (&first)[2], const unsigned char (&last)[2]) {
  const __m256i first0 = _mm256_set1_epi8(static_cast<char>(first[0]));
  const __m256i first1 = _mm256_set1_epi8(static_cast<char>(first[1]));
  const __m256i last0 = _mm256_set1_epi8(static_cast<char>(last[0]));
  const __m256i last1 = _mm256_set1_epi8(static_cast<char>(last[1]));
  for (; at + length - 1 + 32 <= size; at += 32) {
    const __m256i head = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at));
    const __m256i tail =
        _mm256_loadu_si256(reinterpret_cast<const __m256i*>(text + at + length - 1));
    const __m256i fits = _mm256_and_si256(
        _mm256_or_si256(_mm256_cmpeq_epi8(head, first0), _mm256_cmpeq_epi8(head, first1)),
        _mm256_or_si256(_mm256_cmpeq_epi8(tail, last0), _mm256_cmpeq_epi8(tail, last1)));
    if (const auto mask = static_cast<std::uint32_t>(_mm256_movemask_epi8(fits))) return {at, 32, mask};
  }
  return {at, 32, 0};
}
#endif

}  // namespace
#endif

std::size_t Matcher::NextByBlocks(std::size_t from) {
#if defined(__SSE2__)
  const std::size_t length = pattern_.size();
#if defined(QUILLOMAR_HAVE_AVX2_SCAN)
  // Asked once per process; the answer cannot change while it runs.
  static const bool avx2 = __builtin_cpu_supports("avx2");
#else
  constexpr bool avx2 = false;
#endif
  std::size_t at = from;
  for (;;) {
#if defined(QUILLOMAR_HAVE_AVX2_SCAN)
    const FittingBlock block = avx2 ? FindFittingBlock32(text_, size_, at, length, first_, last_)
                                    : FindFittingBlock16(text_, size_, at, length, first_, last_);
#else
    const FittingBlock block = FindFittingBlock16(text_, size_, at, length, first_, last_);
#endif
    (void)avx2;
    at = block.at;
    if (block.mask == 0) break;
    // Clearing the lowest set bit each time visits candidates from left to right, so the first
    // confirmed one is the leftmost. Mask 10100 in binary gives at + 2, then at + 4.
    for (std::uint32_t mask = block.mask; mask; mask &= mask - 1) {
      const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(mask));
      // In a pattern of one or two bytes the first and last byte are all of it, so the block test
      // has already proved the match.
      if (length <= 2 || RestMatchesAt(candidate)) return candidate;
      // Charges the whole length, even where the comparison stopped early.
      wastedBytes_ += length;
    }
    at += block.width;
    // At position 1000 the limit is 73536 bytes, which a 100-byte pattern passes with its 736th
    // failed candidate. The fixed part keeps a few early failures from ending the block scan.
    // Folded searches never switch, because memmem compares bytes exactly.
    if (!fold_ && wastedBytes_ > 8 * at + 65536) {
      useMemmem_ = true;
      return FindBytes(std::string_view(text_, size_), pattern_, at);
    }
  }
  // Fewer positions than a full block remain; at is the first one not yet examined.
  return NextOneByOne(at);
#else
  return NextOneByOne(from);
#endif
}

std::size_t Matcher::Next(std::size_t from) {
  // The helpers below rely on this check: the pattern is not empty and fits between from and the
  // end.
  if (pattern_.empty() || from >= size_ || pattern_.size() > size_ - from)
    return std::string_view::npos;
  if (!fold_ && (pattern_.size() == 1 || useMemmem_ || !blocks_))
    return FindBytes(std::string_view(text_, size_), pattern_, from);
  if (blocks_) return NextByBlocks(from);
  return NextOneByOne(from);
}

}  // namespace platform
