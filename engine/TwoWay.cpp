// Two-Way search: the right half of the pattern is compared left to right, then the left half
// right to left. A mismatch in the right half moves the window past the bytes that matched; a
// mismatch in the left half moves it by the period. For a periodic pattern the bytes of the next
// window that the last one already matched are remembered and not compared again, which keeps
// the comparisons within twice the text.
#include "engine/TwoWay.h"

#include <algorithm>
#include <cstring>

namespace engine {

namespace {

struct MaximalSuffix {
  std::size_t start;   // where the suffix begins
  std::size_t period;  // its period
};

// The suffix of x that is greatest in the order of bytes (reversed: in the opposite order),
// found in one pass.
template <class Fold>
MaximalSuffix FindMaximalSuffix(const std::string& x, bool reversed, Fold fold) {
  const std::ptrdiff_t m = static_cast<std::ptrdiff_t>(x.size());
  std::ptrdiff_t best = -1;  // the suffix found so far begins at best + 1
  std::ptrdiff_t j = 0, k = 1, p = 1;
  while (j + k < m) {
    const unsigned char a = fold(x[static_cast<std::size_t>(j + k)]);
    const unsigned char b = fold(x[static_cast<std::size_t>(best + k)]);
    if (a == b) {
      if (k != p) {
        ++k;
      } else {
        j += p;
        k = 1;
      }
    } else if (reversed ? a > b : a < b) {
      j += k;
      k = 1;
      p = j - best;
    } else {
      best = j++;
      k = p = 1;
    }
  }
  return {static_cast<std::size_t>(best + 1), static_cast<std::size_t>(p)};
}

struct Exact {
  unsigned char operator()(char c) const { return static_cast<unsigned char>(c); }
};

struct Folded {
  const ByteTable* table;
  unsigned char operator()(char c) const { return (*table)[static_cast<unsigned char>(c)]; }
};

}  // namespace

TwoWayPattern::TwoWayPattern(std::string_view needle, const ByteTable* fold)
    : needle_(needle), fold_(fold) {
  const std::size_t m = needle_.size();
  const MaximalSuffix forward = FindMaximalSuffix(needle_, false, Exact{});
  const MaximalSuffix backward = FindMaximalSuffix(needle_, true, Exact{});
  // The later of the two maximal suffixes gives a critical factorisation.
  const MaximalSuffix& critical = backward.start < forward.start ? forward : backward;
  split_ = critical.start;
  period_ = critical.period;
  periodic_ = std::memcmp(needle_.data(), needle_.data() + period_, split_) == 0;
  if (!periodic_) period_ = std::max(split_, m - split_) + 1;

  // The distance from the last place of a byte in the needle to its end; a window whose last
  // byte is not the needle's last can move on so far at once.
  std::fill(std::begin(lastByteShift_), std::end(lastByteShift_), m);
  for (std::size_t i = 0; i < m; ++i)
    lastByteShift_[static_cast<unsigned char>(needle_[i])] = m - 1 - i;
}

std::size_t TwoWayPattern::Find(std::string_view hay, std::size_t from,
                                std::size_t* compared) const {
  return fold_ ? FindWith(hay, from, compared, Folded{fold_}) : FindWith(hay, from, compared, Exact{});
}

template <class Fold>
std::size_t TwoWayPattern::FindWith(std::string_view hay, std::size_t from, std::size_t* compared,
                                    Fold fold) const {
  const std::size_t m = needle_.size();
  const std::size_t n = hay.size();
  std::size_t reads = 0;
  std::size_t found = std::string_view::npos;
  if (m > n || from > n - m) {
    if (compared) *compared = 0;
    return found;
  }
  // Whether byte i of the window at j fits the needle, counting the read.
  const auto fits = [&](std::size_t j, std::size_t i) {
    ++reads;
    return fold(hay[j + i]) == static_cast<unsigned char>(needle_[i]);
  };
  std::size_t j = from;
  // Bytes at the start of the window at j known to fit: only a periodic needle carries them over.
  std::size_t memory = 0;
  while (j <= n - m) {
    ++reads;
    std::size_t shift = lastByteShift_[fold(hay[j + m - 1])];
    if (shift > 0) {
      // A periodic needle with a byte out of place in its last period cannot fit before the
      // window is past that byte.
      if (periodic_ && memory > 0 && shift < period_) shift = m - period_;
      memory = 0;
      j += shift;
      continue;
    }
    // The right half, without the last byte, which the shift has just compared.
    std::size_t i = std::max(split_, memory);
    while (i < m - 1 && fits(j, i)) ++i;
    if (i < m - 1) {
      j += i - split_ + 1;
      memory = 0;
      continue;
    }
    // The left half, from right to left, down to what is known to fit.
    std::size_t left = split_;
    while (left > memory && fits(j, left - 1)) --left;
    if (left <= memory) {
      found = j;
      break;
    }
    j += period_;
    memory = periodic_ ? m - period_ : 0;
  }
  if (compared) *compared = reads;
  return found;
}

}  // namespace engine
