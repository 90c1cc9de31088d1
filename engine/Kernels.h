// The engine's vector scans, each written once as a template over a block type (Blocks.h), and
// the table of them that the one dispatch point (Simd.cpp) chooses from. KernelsPlain.cpp,
// KernelsSse2.cpp and KernelsAvx2.cpp each compile the templates for their own block type.
#pragma once

#include <algorithm>
#include <cassert>
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "Blocks.h"
#include "engine/GroupBuckets.h"
#include "engine/Policy.h"

namespace engine::detail {

// A block of the text in which some position has a fitting first and a fitting last byte:
// the block's start, its width and one bit per position; mask 0 when the scan reached the end.
struct FittingBlock {
  std::size_t at;
  std::size_t width;
  std::uint32_t mask;
};

// Replacing each occurrence of one pattern, left to right, from a text into another buffer.
struct ReplaceJob {
  const char* text;
  std::size_t size;
  // As compared (folded when fold is set), readable policy::kBlockReadPast bytes past its end.
  const char* pattern;
  std::size_t length;
  // The bytes that fit the pattern's first, middle and last byte: a third byte compared leaves
  // far fewer candidates where the first and the last are common.
  const unsigned char* first;
  const unsigned char* middle;
  const unsigned char* last;
  const unsigned char* fold;  // nullptr: bytes compare exactly
  const char* to;  // readable policy::kBlockReadPast bytes past its end
  std::size_t toLength;
  char* out;
  std::size_t outSize;
  std::size_t* wastedBytes;  // bytes compared in vain, added to
  std::size_t* replaced;     // occurrences replaced, added to
};

// The patterns of a group that one scan looks for at once (GroupStage.h): for each, the bytes
// that fit its first byte and its last byte (two of each, the same two where bytes compare
// exactly), and how far its last byte lies from its first.
struct GroupFilter {
  std::size_t count;
  const unsigned char* first0;
  const unsigned char* first1;
  const unsigned char* last0;
  const unsigned char* last1;
  const std::size_t* lastOffset;
  std::size_t reach;  // the largest lastOffset
  bool folded;        // the two fitting bytes of an end may differ
};

// Replacing each occurrence of a group's patterns (GroupStage.h), left to right, from a text
// into another buffer: positions are sorted into buckets by their first three bytes, and only
// the members of the buckets that fit are compared.
struct GroupJob {
  const char* text;
  std::size_t size;
  const GroupBuckets* buckets;
  const std::uint64_t* inBuckets;      // for each set of the eight buckets, their members
  const std::uint64_t* beginsWith;     // for each byte, the members that may begin with it
  std::uint64_t lookedFor;             // the members looked for
  // Each member's pattern as compared and its replacement, both readable policy::kBlockReadPast
  // bytes past their ends, and their lengths.
  const char* const* compared;
  const std::size_t* lengths;
  const char* const* to;
  const std::size_t* toLengths;
  std::size_t longest;    // the longest pattern
  std::size_t longestTo;  // the longest replacement, at most policy::kLongestBlockCopied
  const unsigned char* fold;  // nullptr: bytes compare exactly
  char* out;
  std::size_t outSize;
  std::size_t* inVain;    // positions where a bucket fitted and no member did, added to
  std::size_t* replaced;  // occurrences replaced, added to
};

// Where a replacing scan stopped: text[0, read) is in out[0, write); room: out was too short.
struct ReplaceProgress {
  std::size_t read;
  std::size_t write;
  bool room;
};

struct Kernels {
  // From at on, the first block where a pattern of length bytes may start: its first byte is
  // first[0] or first[1] and its last byte last[0] or last[1]. Whole blocks only: what is left
  // at the end is for the caller.
  FittingBlock (*findFittingBlock)(const char* text, std::size_t size, std::size_t at,
                                   std::size_t length, const unsigned char* first,
                                   const unsigned char* last);
  // From at on, the first block where one of the group's patterns may start: its first and its
  // last byte fit. Whole blocks only (reach past them readable): the rest is for the caller.
  FittingBlock (*findGroupFittingBlock)(const char* text, std::size_t size, std::size_t at,
                                        const GroupFilter& group);
  // From at on, the first block where some position fits a bucket in all three of its first
  // bytes: its start, width and one bit per such position, and into buckets, for each position,
  // the buckets that fit there. nullptr where the block type cannot look bytes up in tables.
  // Whole blocks only, reach bytes past them readable (at least 2).
  FittingBlock (*findBucketsBlock)(const char* text, std::size_t size, std::size_t at,
                                   std::size_t reach, const GroupBuckets& tables,
                                   unsigned char* buckets);
  // Replaces from read on, writing from write on, two blocks at a time while whole blocks are
  // left past the longest pattern; it stops early where out may have too little room for the
  // next two blocks. nullptr where the block type cannot look bytes up in tables.
  ReplaceProgress (*replaceGroup)(const GroupJob& job, std::size_t read, std::size_t write);
  // Writes into `into` each byte of text with each from[c] changed into to[c] (c < changing,
  // the from bytes all different), whole blocks from the start; into may be text. Returns the
  // number of bytes done.
  std::size_t (*mapBytes)(const unsigned char* text, unsigned char* into, std::size_t size,
                          const unsigned char* from, const unsigned char* to, int changing);
  // Replaces from read on, writing from write on, block by block while whole blocks are left
  // past the pattern; it stops early where out may have too little room for the next block, and
  // where it compared too much in vain (policy::ComparedTooMuchInVain).
  ReplaceProgress (*replaceEach)(const ReplaceJob& job, std::size_t read, std::size_t write);
  // From at on, the first byte that is one or other of two bytes, or 0x80 or above (which may
  // begin a character of several bytes); size where there is none.
  std::size_t (*findEitherOrHigh)(const char* text, std::size_t size, std::size_t at,
                                  unsigned char either, unsigned char other);
  // The number of CRs not followed by LF and LFs not preceded by CR in s[0, n).
  std::size_t (*countLoneLineEnds)(const char* s, std::size_t n);
  // The position of the last CR or LF in s[0, end), or SIZE_MAX.
  std::size_t (*lastLineBreakBefore)(const char* s, std::size_t end);
};

// The scans of each block type; nullptr where this build has none.
const Kernels* PlainKernels();
const Kernels* Sse2Kernels();
const Kernels* Avx2Kernels();

// The scans in force, chosen once (Simd.cpp).
const Kernels& ActiveKernels();

}  // namespace engine::detail

namespace {  // file-local, as Blocks.h says why

template <class Block, bool Folded>
engine::detail::FittingBlock FindFittingBlockOf(const char* text, std::size_t size, std::size_t at,
                                                std::size_t length, const unsigned char* first,
                                                const unsigned char* last) {
  const Block first0 = Block::Splat(first[0]), first1 = Block::Splat(first[1]);
  const Block last0 = Block::Splat(last[0]), last1 = Block::Splat(last[1]);
  for (; at + length - 1 + Block::kWidth <= size; at += Block::kWidth) {
    const Block head = Block::Load(text + at);
    const Block tail = Block::Load(text + at + length - 1);
    Block fits;
    if constexpr (Folded)
      fits = ((head == first0) | (head == first1)) & ((tail == last0) | (tail == last1));
    else
      fits = (head == first0) & (tail == last0);
    if (const std::uint32_t mask = fits.Mask()) return {at, Block::kWidth, mask};
  }
  return {at, Block::kWidth, 0};
}

// Where each end has one fitting byte (bytes compared exactly), half the comparisons.
template <class Block>
engine::detail::FittingBlock FindFittingBlock(const char* text, std::size_t size, std::size_t at,
                                              std::size_t length, const unsigned char* first,
                                              const unsigned char* last) {
  return first[0] == first[1] && last[0] == last[1]
             ? FindFittingBlockOf<Block, false>(text, size, at, length, first, last)
             : FindFittingBlockOf<Block, true>(text, size, at, length, first, last);
}

// Each pattern of the group is compared at every position of the block, by its first and its
// last byte; the block is a candidate where any of them fits.
template <class Block, bool Folded>
engine::detail::FittingBlock FindGroupFittingBlockOf(const char* text, std::size_t size,
                                                     std::size_t at,
                                                     const engine::detail::GroupFilter& g) {
  for (; at + g.reach + Block::kWidth <= size; at += Block::kWidth) {
    const Block head = Block::Load(text + at);
    Block fits = Block::Zero();
    for (std::size_t m = 0; m < g.count; ++m) {
      const Block tail = Block::Load(text + at + g.lastOffset[m]);
      if constexpr (Folded)
        fits = fits | (((head == Block::Splat(g.first0[m])) | (head == Block::Splat(g.first1[m]))) &
                       ((tail == Block::Splat(g.last0[m])) | (tail == Block::Splat(g.last1[m]))));
      else
        fits = fits | ((head == Block::Splat(g.first0[m])) & (tail == Block::Splat(g.last0[m])));
    }
    if (const std::uint32_t mask = fits.Mask()) return {at, Block::kWidth, mask};
  }
  return {at, Block::kWidth, 0};
}

template <class Block>
engine::detail::FittingBlock FindGroupFittingBlock(const char* text, std::size_t size,
                                                   std::size_t at,
                                                   const engine::detail::GroupFilter& g) {
  return g.folded ? FindGroupFittingBlockOf<Block, true>(text, size, at, g)
                  : FindGroupFittingBlockOf<Block, false>(text, size, at, g);
}

// Three bytes of each position looked up in the buckets' tables at once, a block at a time: the
// cost does not grow with the number of patterns, and where few patterns share a bucket most
// positions fit none.
// Three bytes of each position looked up in the buckets' tables at once, a block at a time: the
// cost does not grow with the number of patterns, and where few patterns share a bucket most
// positions fit none.
template <class Block>
engine::detail::FittingBlock FindBucketsBlock(const char* text, std::size_t size, std::size_t at,
                                              std::size_t reach,
                                              const engine::detail::GroupBuckets& t,
                                              unsigned char* buckets) {
  const Block low0 = Block::Load(t.low[0]), low1 = Block::Load(t.low[1]),
              low2 = Block::Load(t.low[2]);
  const Block high0 = Block::Load(t.high[0]), high1 = Block::Load(t.high[1]),
              high2 = Block::Load(t.high[2]);
  assert(reach >= 2);
  for (; at + reach + Block::kWidth <= size; at += Block::kWidth) {
    const Block b0 = Block::Load(text + at), b1 = Block::Load(text + at + 1),
                b2 = Block::Load(text + at + 2);
    const Block fit = Block::LookUp(low0, b0.LowNibbles()) &
                      Block::LookUp(high0, b0.HighNibbles()) &
                      Block::LookUp(low1, b1.LowNibbles()) &
                      Block::LookUp(high1, b1.HighNibbles()) &
                      Block::LookUp(low2, b2.LowNibbles()) & Block::LookUp(high2, b2.HighNibbles());
    if (fit.Any()) {
      fit.Store(buckets);
      return {at, Block::kWidth, ~(fit == Block::Zero()).Mask()};
    }
  }
  return {at, Block::kWidth, 0};
}

template <class Block>
constexpr auto BucketsKernel() {
  if constexpr (requires { Block::kLooksUp; })
    return &FindBucketsBlock<Block>;
  else
    return static_cast<engine::detail::FittingBlock (*)(const char*, std::size_t, std::size_t,
                                                        std::size_t,
                                                        const engine::detail::GroupBuckets&,
                                                        unsigned char*)>(nullptr);
}

// Whether the pattern lies at pos: whole blocks compared, the last one ending with the pattern,
// or one block with the bytes past the pattern left out. No calls, so that the scan's blocks stay
// in registers. The text is readable to a block past pos, and the pattern a block past its end.
template <class Block, bool Folded>
bool RestFits(const char* at, const char* pattern, std::size_t length, const unsigned char* fold) {
  constexpr std::size_t W = Block::kWidth;
  if constexpr (Folded) {
    for (std::size_t k = 0; k < length; ++k)
      if (fold[static_cast<unsigned char>(at[k])] != static_cast<unsigned char>(pattern[k]))
        return false;
    return true;
  }
  constexpr std::uint32_t full = W == 32 ? ~0u : (1u << W) - 1;
  if (length < W) {
    const std::uint32_t wanted = (1u << length) - 1;
    return ((Block::Load(at) == Block::Load(pattern)).Mask() & wanted) == wanted;
  }
  for (std::size_t k = 0; k + W < length; k += W)
    if ((Block::Load(at + k) == Block::Load(pattern + k)).Mask() != full) return false;
  return (Block::Load(at + length - W) == Block::Load(pattern + length - W)).Mask() == full;
}

// The block copy of the replacing scans: every byte is copied with whole-block stores, two
// blocks at a time, a store running past what it means to write into room the next store
// overwrites. text[0, read) is in out[0, write); both move on. Inlined into the scans, so read
// and write stay in registers.
template <class Block>
struct BlockCopy {
  static constexpr std::size_t W = Block::kWidth, U = 2 * W;

  static void Two(const char* text, char* out, std::size_t from, std::size_t write) {
    Block::Load(text + from).Store(out + write);
    Block::Load(text + from + W).Store(out + write + W);
  }
  // The bytes before a match at pos (fewer than two blocks), then its replacement, readable a
  // block past its end; the match's length bytes are passed over.
  static void Replace(const char* text, char* out, std::size_t& read, std::size_t& write,
                      std::size_t pos, const char* to, std::size_t toLength, std::size_t length) {
    assert(pos >= read && pos - read < U);
    Two(text, out, read, write);
    write += pos - read;
    for (std::size_t k = 0; k < toLength; k += W) Block::Load(to + k).Store(out + write + k);
    write += toLength;
    read = pos + length;
  }
  // The rest of the two blocks at `at`, where no match reached past them.
  static void EndUnit(const char* text, char* out, std::size_t& read, std::size_t& write,
                      std::size_t at) {
    if (read >= at + U) return;
    Two(text, out, read, write);
    write += at + U - read;
    read = at + U;
  }
};

// Every byte is copied with whole-block stores, two blocks at a time: the bytes before a match,
// the replacement and the rest of the two blocks; a store may run past what it means to write,
// into room the next store overwrites. The candidates of two blocks are taken from one mask.
template <class Block, bool Folded>
engine::detail::ReplaceProgress ReplaceEachOf(const engine::detail::ReplaceJob& job,
                                              std::size_t read, std::size_t write) {
  constexpr std::size_t W = Block::kWidth, U = 2 * W;
  // Held in locals: stores through char pointers could otherwise change the job, for all the
  // compiler knows, and it would read every field again after each store.
  const char* const text = job.text;
  char* const out = job.out;
  const char* const to = job.to;
  const char* const pattern = job.pattern;
  const unsigned char* const fold = job.fold;
  const std::size_t size = job.size, length = job.length, toLength = job.toLength;
  const std::size_t outSize = job.outSize;
  std::size_t wasted = *job.wastedBytes;
  std::size_t replaced = 0;
  const std::size_t toBlocks = (toLength + W - 1) / W * W;
  // Two blocks hold at most U / length + 1 matches, each with two blocks stored before it and
  // its replacement's blocks.
  const std::size_t roomForUnit = (U / length + 1) * (toBlocks + U) + 2 * U;
  const Block first0 = Block::Splat(job.first[0]), first1 = Block::Splat(job.first[1]);
  const Block last0 = Block::Splat(job.last[0]), last1 = Block::Splat(job.last[1]);
  const Block middle0 = Block::Splat(job.middle[0]), middle1 = Block::Splat(job.middle[1]);
  const std::size_t middle = length / 2;
  // Exact bytes have one fitting byte each: half the comparisons.
  auto fitting = [](Block bytes, Block fit0, Block fit1) {
    if constexpr (Folded) return (bytes == fit0) | (bytes == fit1);
    else return bytes == fit0;
  };
  auto fits = [&](std::size_t at) -> std::uint64_t {
    assert(at + length - 1 + W <= size);
    const Block head = Block::Load(text + at);
    if (length == 1) return fitting(head, first0, first1).Mask();
    const Block centre = Block::Load(text + at + middle);
    const Block tail = Block::Load(text + at + length - 1);
    return (fitting(head, first0, first1) & fitting(centre, middle0, middle1) &
            fitting(tail, last0, last1))
        .Mask();
  };
  using Copy = BlockCopy<Block>;
  // Loads reach two units past a unit's start, and a block past a pattern starting in it.
  const std::size_t reach = std::max(2 * U, length + U);
  bool room = false;
  for (std::size_t at = read; at + reach <= size; at += U) {
    if (outSize - write < roomForUnit) {
      room = true;
      break;
    }
    if (engine::policy::ComparedTooMuchInVain(wasted, at)) break;
    if (read >= at + U) continue;  // inside a match from an earlier unit
    for (std::uint64_t mask = fits(at) | fits(at + W) << W; mask; mask &= mask - 1) {
      const std::size_t pos = at + static_cast<std::size_t>(__builtin_ctzll(mask));
      if (pos < read) continue;  // within a match just replaced
      if (length > 2 && !RestFits<Block, Folded>(text + pos, pattern, length, fold)) {
        wasted += length;
        continue;
      }
      Copy::Replace(text, out, read, write, pos, to, toLength, length);
      assert(write <= outSize);
      ++replaced;
    }
    Copy::EndUnit(text, out, read, write, at);
    assert(write <= outSize && read <= size);
  }
  *job.wastedBytes = wasted;
  *job.replaced += replaced;
  return {read, write, room};
}

// A replacing scan compiled for exact bytes and for folded ones, the one the job asks for.
template <auto Exact, auto Folded, class Job>
engine::detail::ReplaceProgress ByFold(const Job& job, std::size_t read, std::size_t write) {
  return job.fold ? Folded(job, read, write) : Exact(job, read, write);
}

// The bucket scan and the block copy of ReplaceEachOf in one: every byte is copied with
// whole-block stores, two blocks at a time, and at each position where a bucket fits the members
// of that bucket are compared.
template <class Block, bool Folded>
engine::detail::ReplaceProgress ReplaceGroupOf(const engine::detail::GroupJob& job,
                                               std::size_t read, std::size_t write) {
  constexpr std::size_t W = Block::kWidth, U = 2 * W;
  const char* const text = job.text;
  char* const out = job.out;
  const std::size_t size = job.size, outSize = job.outSize;
  const engine::detail::GroupBuckets& t = *job.buckets;
  const Block low0 = Block::Load(t.low[0]), low1 = Block::Load(t.low[1]),
              low2 = Block::Load(t.low[2]);
  const Block high0 = Block::Load(t.high[0]), high1 = Block::Load(t.high[1]),
              high2 = Block::Load(t.high[2]);
  auto fitAt = [&](std::size_t at) {
    const Block b0 = Block::Load(text + at), b1 = Block::Load(text + at + 1),
                b2 = Block::Load(text + at + 2);
    return Block::LookUp(low0, b0.LowNibbles()) & Block::LookUp(high0, b0.HighNibbles()) &
           Block::LookUp(low1, b1.LowNibbles()) & Block::LookUp(high1, b1.HighNibbles()) &
           Block::LookUp(low2, b2.LowNibbles()) & Block::LookUp(high2, b2.HighNibbles());
  };
  using Copy = BlockCopy<Block>;
  // The member that lies at pos, among those given, or -1: at most one can.
  auto memberAt = [&](std::size_t pos, std::uint64_t among) -> int {
    for (std::uint64_t c = among & job.beginsWith[static_cast<unsigned char>(text[pos])]; c;
         c &= c - 1) {
      const int m = __builtin_ctzll(c);
      if (RestFits<Block, Folded>(text + pos, job.compared[m], job.lengths[m], job.fold)) return m;
    }
    return -1;
  };
  const std::size_t toBlocks = (job.longestTo + W - 1) / W * W;
  // Two blocks hold at most U matches, each with two blocks stored before it and its
  // replacement's blocks.
  const std::size_t roomForUnit = (U + 1) * (toBlocks + U) + 2 * U;
  // Loads reach two units past a unit's start, and a block past a pattern starting in it.
  const std::size_t reach = std::max(2 * U, job.longest + U);
  std::size_t replaced = 0, inVain = 0;
  bool room = false;
  alignas(32) unsigned char fitting[U];
  for (std::size_t at = read; at + reach <= size; at += U) {
    if (outSize - write < roomForUnit) {
      room = true;
      break;
    }
    if (read >= at + U) continue;  // inside a match from an earlier unit
    const Block first = fitAt(at), second = fitAt(at + W);
    const std::uint64_t mask = ~static_cast<std::uint64_t>((first == Block::Zero()).Mask()) &
                               ((std::uint64_t{1} << W) - 1);
    const std::uint64_t mask2 = ~static_cast<std::uint64_t>((second == Block::Zero()).Mask()) &
                                ((std::uint64_t{1} << W) - 1);
    if (mask | mask2) {
      first.Store(fitting);
      second.Store(fitting + W);
    }
    for (std::uint64_t bits = mask | mask2 << W; bits; bits &= bits - 1) {
      const auto k = static_cast<std::size_t>(__builtin_ctzll(bits));
      const std::size_t pos = at + k;
      if (pos < read) continue;  // within a match just replaced
      const int m = memberAt(pos, job.inBuckets[fitting[k]] & job.lookedFor);
      if (m < 0) {
        ++inVain;
        continue;
      }
      Copy::Replace(text, out, read, write, pos, job.to[m], job.toLengths[m], job.lengths[m]);
      assert(write <= outSize);
      ++replaced;
    }
    Copy::EndUnit(text, out, read, write, at);
    assert(write <= outSize && read <= size);
  }
  *job.inVain += inVain;
  *job.replaced += replaced;
  return {read, write, room};
}


template <class Block>
constexpr auto ReplaceGroupKernel() {
  if constexpr (requires { Block::kLooksUp; })
    return &ByFold<&ReplaceGroupOf<Block, false>, &ReplaceGroupOf<Block, true>,
                   engine::detail::GroupJob>;
  else
    return static_cast<engine::detail::ReplaceProgress (*)(const engine::detail::GroupJob&,
                                                           std::size_t, std::size_t)>(nullptr);
}

// Every changing byte is compared with the whole block, and its new byte selected where it
// fits: no table lookups, which pays off while few bytes change.
template <class Block>
std::size_t MapBytes(const unsigned char* text, unsigned char* into, std::size_t size,
                     const unsigned char* from, const unsigned char* to, int changing) {
  std::size_t k = 0;
  for (; k + Block::kWidth <= size; k += Block::kWidth) {
    const Block original = Block::Load(text + k);
    Block result = original;
    for (int c = 0; c < changing; ++c)
      result = Block::Select(original == Block::Splat(from[c]), Block::Splat(to[c]), result);
    result.Store(into + k);
  }
  return k;
}

template <class Block>
std::size_t FindEitherOrHigh(const char* text, std::size_t size, std::size_t at,
                             unsigned char either, unsigned char other) {
  const Block a = Block::Splat(either), b = Block::Splat(other);
  for (; at + Block::kWidth <= size; at += Block::kWidth) {
    const Block bytes = Block::Load(text + at);
    // A byte's high bit is what Mask takes.
    if (const std::uint32_t mask = ((bytes == a) | (bytes == b)).Mask() | bytes.Mask())
      return at + static_cast<std::size_t>(__builtin_ctz(mask));
  }
  for (; at < size; ++at) {
    const auto c = static_cast<unsigned char>(text[at]);
    if (c == either || c == other || c >= 0x80) return at;
  }
  return size;
}

// Each byte is compared with its neighbours in the same step. Each lone line end adds one to its
// byte of a counter block; the counters are summed before any byte can overflow.
template <class Block>
std::size_t CountLoneLineEnds(const char* s, std::size_t n) {
  std::size_t count = 0;
  auto loneAt = [&](std::size_t i) -> std::size_t {
    return (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) ||
           (s[i] == '\r' && (i + 1 == n || s[i + 1] != '\n'));
  };
  std::size_t i = 0;
  if (n > 0) count += loneAt(i++);
  const Block cr = Block::Splat('\r'), lf = Block::Splat('\n');
  Block counters = Block::Zero();
  int rounds = 0;
  for (; i + Block::kWidth + 1 <= n; i += Block::kWidth) {
    const Block here = Block::Load(s + i);
    const Block before = Block::Load(s + i - 1);
    const Block after = Block::Load(s + i + 1);
    const Block loneLf = Block::AndNot(before == cr, here == lf);
    const Block loneCr = Block::AndNot(after == lf, here == cr);
    counters = counters - (loneLf | loneCr);
    if (++rounds == 255) {
      count += counters.SumOfBytes();
      counters = Block::Zero();
      rounds = 0;
    }
  }
  count += counters.SumOfBytes();
  for (; i < n; ++i) count += loneAt(i);
  return count;
}

template <class Block>
std::size_t LastLineBreakBefore(const char* s, std::size_t end) {
  const Block cr = Block::Splat('\r'), lf = Block::Splat('\n');
  for (; end >= Block::kWidth; end -= Block::kWidth) {
    const Block block = Block::Load(s + end - Block::kWidth);
    if (const std::uint32_t mask = ((block == cr) | (block == lf)).Mask())
      return end - Block::kWidth + static_cast<std::size_t>(31 - __builtin_clz(mask));
  }
  while (end > 0)
    if (s[--end] == '\r' || s[end] == '\n') return end;
  return SIZE_MAX;
}

template <class Block>
constexpr engine::detail::Kernels KernelsOver() {
  // The pattern and the replacement are readable this far past their ends (Search.cpp).
  static_assert(Block::kWidth <= engine::policy::kBlockReadPast);
  return {&FindFittingBlock<Block>,
          &FindGroupFittingBlock<Block>,
          BucketsKernel<Block>(),
          ReplaceGroupKernel<Block>(),
          &MapBytes<Block>,
          &ByFold<&ReplaceEachOf<Block, false>, &ReplaceEachOf<Block, true>,
                  engine::detail::ReplaceJob>,
          &FindEitherOrHigh<Block>,
          &CountLoneLineEnds<Block>,
          &LastLineBreakBefore<Block>};
}

}  // namespace
