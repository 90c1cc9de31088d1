#include "platform/Search.h"

#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace platform {

const FoldTable& AsciiLowerTable() {
  static const FoldTable table = [] {
    FoldTable t{};
    for (int c = 0; c < 256; ++c) t[c] = static_cast<std::uint8_t>(c >= 'A' && c <= 'Z' ? c + 32 : c);
    return t;
  }();
  return table;
}

std::size_t FindBytes(std::string_view hay, std::string_view needle, std::size_t from) {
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
  int count = 0;
  for (int b = 0; b < 256; ++b)
    if ((*fold)[b] == target) {
      if (count == 2) return false;
      bytes[count++] = static_cast<unsigned char>(b);
    }
  if (count == 1) bytes[1] = bytes[0];
  return count > 0;
}

}  // namespace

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

std::size_t Matcher::NextByBlocks(std::size_t from) {
#if defined(__SSE2__)
  const std::size_t length = pattern_.size();
  const __m128i first0 = _mm_set1_epi8(static_cast<char>(first_[0]));
  const __m128i first1 = _mm_set1_epi8(static_cast<char>(first_[1]));
  const __m128i last0 = _mm_set1_epi8(static_cast<char>(last_[0]));
  const __m128i last1 = _mm_set1_epi8(static_cast<char>(last_[1]));
  std::size_t at = from;
  for (; at + length - 1 + 16 <= size_; at += 16) {
    const __m128i head = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + at));
    const __m128i tail = _mm_loadu_si128(reinterpret_cast<const __m128i*>(text_ + at + length - 1));
    const __m128i fits =
        _mm_and_si128(_mm_or_si128(_mm_cmpeq_epi8(head, first0), _mm_cmpeq_epi8(head, first1)),
                      _mm_or_si128(_mm_cmpeq_epi8(tail, last0), _mm_cmpeq_epi8(tail, last1)));
    for (unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(fits)); mask; mask &= mask - 1) {
      const std::size_t candidate = at + static_cast<std::size_t>(__builtin_ctz(mask));
      if (length <= 2 || RestMatchesAt(candidate)) return candidate;
      wastedBytes_ += length;
    }
    if (!fold_ && wastedBytes_ > 8 * at + 65536) {
      useMemmem_ = true;
      return FindBytes(std::string_view(text_, size_), pattern_, at);
    }
  }
  return NextOneByOne(at);
#else
  return NextOneByOne(from);
#endif
}

std::size_t Matcher::Next(std::size_t from) {
  if (pattern_.empty() || from >= size_ || pattern_.size() > size_ - from)
    return std::string_view::npos;
  if (!fold_ && (pattern_.size() == 1 || useMemmem_ || !blocks_))
    return FindBytes(std::string_view(text_, size_), pattern_, from);
  if (blocks_) return NextByBlocks(from);
  return NextOneByOne(from);
}

}  // namespace platform
