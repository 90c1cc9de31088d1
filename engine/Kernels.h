// The engine's vector scans, each written once as a template over a block type (Blocks.h), and
// the table of them that the one dispatch point (Simd.cpp) chooses from. KernelsPlain.cpp,
// KernelsSse2.cpp and KernelsAvx2.cpp each compile the templates for their own block type.
#pragma once

#include <cstddef>
#include <cstdint>

#include "Blocks.h"

namespace engine::detail {

// A block of the text in which some position has a fitting first and a fitting last byte:
// the block's start, its width and one bit per position; mask 0 when the scan reached the end.
struct FittingBlock {
  std::size_t at;
  std::size_t width;
  std::uint32_t mask;
};

struct Kernels {
  // From at on, the first block where a pattern of length bytes may start: its first byte is
  // first[0] or first[1] and its last byte last[0] or last[1]. Whole blocks only: what is left
  // at the end is for the caller.
  FittingBlock (*findFittingBlock)(const char* text, std::size_t size, std::size_t at,
                                   std::size_t length, const unsigned char* first,
                                   const unsigned char* last);
  // Changes each byte from[c] of text into to[c] (c < changing, the from bytes all different),
  // whole blocks from the start; returns the number of bytes done.
  std::size_t (*mapBytes)(unsigned char* text, std::size_t size, const unsigned char* from,
                          const unsigned char* to, int changing);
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

template <class Block>
engine::detail::FittingBlock FindFittingBlock(const char* text, std::size_t size, std::size_t at,
                                              std::size_t length, const unsigned char* first,
                                              const unsigned char* last) {
  const Block first0 = Block::Splat(first[0]), first1 = Block::Splat(first[1]);
  const Block last0 = Block::Splat(last[0]), last1 = Block::Splat(last[1]);
  for (; at + length - 1 + Block::kWidth <= size; at += Block::kWidth) {
    const Block head = Block::Load(text + at);
    const Block tail = Block::Load(text + at + length - 1);
    const Block fits = ((head == first0) | (head == first1)) & ((tail == last0) | (tail == last1));
    if (const std::uint32_t mask = fits.Mask()) return {at, Block::kWidth, mask};
  }
  return {at, Block::kWidth, 0};
}

// Every changing byte is compared with the whole block, and its new byte selected where it
// fits: no table lookups, which pays off while few bytes change.
template <class Block>
std::size_t MapBytes(unsigned char* text, std::size_t size, const unsigned char* from,
                     const unsigned char* to, int changing) {
  std::size_t k = 0;
  for (; k + Block::kWidth <= size; k += Block::kWidth) {
    const Block original = Block::Load(text + k);
    Block result = original;
    for (int c = 0; c < changing; ++c)
      result = Block::Select(original == Block::Splat(from[c]), Block::Splat(to[c]), result);
    result.Store(text + k);
  }
  return k;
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
  return {&FindFittingBlock<Block>, &MapBytes<Block>, &CountLoneLineEnds<Block>,
          &LastLineBreakBefore<Block>};
}

}  // namespace
