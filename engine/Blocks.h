// The block types the engine's scans are written over: a run of bytes compared, combined and
// counted at once. Each has the same few operations, so that a scan is written once as a
// template (Kernels.h) and compiled for each instruction set in a file of its own:
//   PlainBlock  portable C++, sixteen bytes (any processor; compilers vectorise it where they can)
//   Sse2Block   SSE2, sixteen bytes (where the compiler targets SSE2: every x86-64 build)
//   Avx2Block   AVX2, thirty-two bytes (only in the file built with AVX2, KernelsAvx2.cpp)
//
// A comparison gives a block of 0xFF where bytes are equal and 0 elsewhere; Mask takes one bit
// per byte from such a block, the byte at the lowest address in the lowest bit.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif
#if defined(__AVX2__)
#include <immintrin.h>
#endif

// Everything here and in Kernels.h is file-local: the same inline code compiled with and without
// AVX2 must never be merged by the linker, or a processor without AVX2 could run the AVX2 copy.
namespace {

struct PlainBlock {
  static constexpr std::size_t kWidth = 16;
  unsigned char b[kWidth];

  static PlainBlock Load(const void* p) {
    PlainBlock r;
    std::memcpy(r.b, p, kWidth);
    return r;
  }
  void Store(void* p) const { std::memcpy(p, b, kWidth); }
  static PlainBlock Splat(unsigned char c) {
    PlainBlock r;
    std::memset(r.b, c, kWidth);
    return r;
  }
  static PlainBlock Zero() { return Splat(0); }
  template <class Op>
  static PlainBlock Each(const PlainBlock& x, const PlainBlock& y, Op op) {
    PlainBlock r;
    for (std::size_t k = 0; k < kWidth; ++k) r.b[k] = static_cast<unsigned char>(op(x.b[k], y.b[k]));
    return r;
  }
  friend PlainBlock operator==(const PlainBlock& x, const PlainBlock& y) {
    return Each(x, y, [](unsigned a, unsigned c) { return a == c ? 0xFF : 0; });
  }
  friend PlainBlock operator|(const PlainBlock& x, const PlainBlock& y) {
    return Each(x, y, [](unsigned a, unsigned c) { return a | c; });
  }
  friend PlainBlock operator&(const PlainBlock& x, const PlainBlock& y) {
    return Each(x, y, [](unsigned a, unsigned c) { return a & c; });
  }
  friend PlainBlock operator-(const PlainBlock& x, const PlainBlock& y) {
    return Each(x, y, [](unsigned a, unsigned c) { return a - c; });
  }
  // ~x & y
  static PlainBlock AndNot(const PlainBlock& x, const PlainBlock& y) {
    return Each(x, y, [](unsigned a, unsigned c) { return ~a & c; });
  }
  // yes where mask is set, no elsewhere
  static PlainBlock Select(const PlainBlock& mask, const PlainBlock& yes, const PlainBlock& no) {
    return (mask & yes) | AndNot(mask, no);
  }
  std::uint32_t Mask() const {
    std::uint32_t m = 0;
    for (std::size_t k = 0; k < kWidth; ++k) m |= static_cast<std::uint32_t>(b[k] >> 7) << k;
    return m;
  }
  bool Any() const {
    std::uint64_t halves[2];
    std::memcpy(halves, b, kWidth);
    return (halves[0] | halves[1]) != 0;
  }
  std::uint64_t SumOfBytes() const {
    std::uint64_t sum = 0;
    for (unsigned char c : b) sum += c;
    return sum;
  }
};

#if defined(__SSE2__)
struct Sse2Block {
  static constexpr std::size_t kWidth = 16;
  __m128i v;

  static Sse2Block Load(const void* p) { return {_mm_loadu_si128(static_cast<const __m128i*>(p))}; }
  void Store(void* p) const { _mm_storeu_si128(static_cast<__m128i*>(p), v); }
  static Sse2Block Splat(unsigned char c) { return {_mm_set1_epi8(static_cast<char>(c))}; }
  static Sse2Block Zero() { return {_mm_setzero_si128()}; }
  friend Sse2Block operator==(Sse2Block x, Sse2Block y) { return {_mm_cmpeq_epi8(x.v, y.v)}; }
  friend Sse2Block operator|(Sse2Block x, Sse2Block y) { return {_mm_or_si128(x.v, y.v)}; }
  friend Sse2Block operator&(Sse2Block x, Sse2Block y) { return {_mm_and_si128(x.v, y.v)}; }
  friend Sse2Block operator-(Sse2Block x, Sse2Block y) { return {_mm_sub_epi8(x.v, y.v)}; }
  static Sse2Block AndNot(Sse2Block x, Sse2Block y) { return {_mm_andnot_si128(x.v, y.v)}; }
  static Sse2Block Select(Sse2Block mask, Sse2Block yes, Sse2Block no) {
    return {_mm_or_si128(_mm_and_si128(mask.v, yes.v), _mm_andnot_si128(mask.v, no.v))};
  }
  std::uint32_t Mask() const { return static_cast<std::uint32_t>(_mm_movemask_epi8(v)); }
  bool Any() const { return Mask() != 0; }
  std::uint64_t SumOfBytes() const {
    const __m128i sums = _mm_sad_epu8(v, _mm_setzero_si128());
    return static_cast<std::uint64_t>(_mm_cvtsi128_si32(sums)) +
           static_cast<std::uint64_t>(_mm_extract_epi16(sums, 4));
  }
};
#endif

#if defined(__AVX2__)
struct Avx2Block {
  static constexpr std::size_t kWidth = 32;
  __m256i v;

  static Avx2Block Load(const void* p) {
    return {_mm256_loadu_si256(static_cast<const __m256i*>(p))};
  }
  void Store(void* p) const { _mm256_storeu_si256(static_cast<__m256i*>(p), v); }
  static Avx2Block Splat(unsigned char c) { return {_mm256_set1_epi8(static_cast<char>(c))}; }
  static Avx2Block Zero() { return {_mm256_setzero_si256()}; }
  friend Avx2Block operator==(Avx2Block x, Avx2Block y) { return {_mm256_cmpeq_epi8(x.v, y.v)}; }
  friend Avx2Block operator|(Avx2Block x, Avx2Block y) { return {_mm256_or_si256(x.v, y.v)}; }
  friend Avx2Block operator&(Avx2Block x, Avx2Block y) { return {_mm256_and_si256(x.v, y.v)}; }
  friend Avx2Block operator-(Avx2Block x, Avx2Block y) { return {_mm256_sub_epi8(x.v, y.v)}; }
  static Avx2Block AndNot(Avx2Block x, Avx2Block y) { return {_mm256_andnot_si256(x.v, y.v)}; }
  static Avx2Block Select(Avx2Block mask, Avx2Block yes, Avx2Block no) {
    return {_mm256_blendv_epi8(no.v, yes.v, mask.v)};
  }
  std::uint32_t Mask() const { return static_cast<std::uint32_t>(_mm256_movemask_epi8(v)); }
  bool Any() const { return !_mm256_testz_si256(v, v); }
  // Each byte looked up in a table of sixteen by its low four bits (in each half of the block,
  // the table repeated in both halves), and each byte's high four bits as a byte.
  static constexpr bool kLooksUp = true;
  static Avx2Block LookUp(Avx2Block table, Avx2Block indices) {
    return {_mm256_shuffle_epi8(table.v, indices.v)};
  }
  Avx2Block LowNibbles() const { return {_mm256_and_si256(v, _mm256_set1_epi8(0x0F))}; }
  Avx2Block HighNibbles() const {
    return {_mm256_and_si256(_mm256_srli_epi16(v, 4), _mm256_set1_epi8(0x0F))};
  }
  std::uint64_t SumOfBytes() const {
    const __m256i sums = _mm256_sad_epu8(v, _mm256_setzero_si256());
    return static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 0)) +
           static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 1)) +
           static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 2)) +
           static_cast<std::uint64_t>(_mm256_extract_epi64(sums, 3));
  }
};
#endif

}  // namespace
