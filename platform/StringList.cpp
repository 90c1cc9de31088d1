#include "platform/StringList.h"

#include <algorithm>
#include <cstdint>
#include <cstring>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

#include "platform/FileIO.h"

namespace platform {
namespace {

constexpr std::size_t npos = std::string::npos;

// The position of the last CR or LF before end, or npos; sixteen bytes at a time.
std::size_t LastLineBreakBefore(const char* s, std::size_t end) {
#if defined(__GNUC__)
  using Block = char __attribute__((vector_size(16)));
  while (end >= 16) {
    Block block;
    std::memcpy(&block, s + end - 16, 16);
    const Block hit = (block == '\r') | (block == '\n');
    std::uint64_t halves[2];
    std::memcpy(halves, &hit, 16);
    if (halves[0] | halves[1]) break;
    end -= 16;
  }
#endif
  while (end > 0) {
    --end;
    if (s[end] == '\r' || s[end] == '\n') return end;
  }
  return npos;
}

// The number of CRs not followed by LF and LFs not preceded by CR in s[0, n), sixteen bytes
// at a time: each byte is compared with its neighbours in the same step.
std::size_t CountLoneLineEnds(const char* s, std::size_t n) {
  std::size_t count = 0;
  auto loneAt = [&](std::size_t i) -> std::size_t {
    return (s[i] == '\n' && (i == 0 || s[i - 1] != '\r')) ||
           (s[i] == '\r' && (i + 1 == n || s[i + 1] != '\n'));
  };
  std::size_t i = 0;
  if (n > 0) count += loneAt(i++);
#if defined(__SSE2__)
  // Each lone line end adds one to its byte of a counter block; the blocks are summed before
  // any byte can overflow.
  const __m128i cr = _mm_set1_epi8('\r'), lf = _mm_set1_epi8('\n'), zero = _mm_setzero_si128();
  __m128i counters = zero;
  int rounds = 0;
  auto sumCounters = [&] {
    const __m128i sums = _mm_sad_epu8(counters, zero);
    count += static_cast<std::size_t>(_mm_cvtsi128_si32(sums)) +
             static_cast<std::size_t>(_mm_extract_epi16(sums, 4));
    counters = zero;
    rounds = 0;
  };
  for (; i + 17 <= n; i += 16) {
    const __m128i here = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i));
    const __m128i before = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i - 1));
    const __m128i after = _mm_loadu_si128(reinterpret_cast<const __m128i*>(s + i + 1));
    const __m128i loneLf = _mm_andnot_si128(_mm_cmpeq_epi8(before, cr), _mm_cmpeq_epi8(here, lf));
    const __m128i loneCr = _mm_andnot_si128(_mm_cmpeq_epi8(after, lf), _mm_cmpeq_epi8(here, cr));
    counters = _mm_sub_epi8(counters, _mm_or_si128(loneLf, loneCr));
    if (++rounds == 255) sumCounters();
  }
  sumCounters();
#endif
  for (; i < n; ++i) count += loneAt(i);
  return count;
}

}  // namespace
std::string NormaliseLineBreaks(std::string S) {
  const void* nul = std::memchr(S.data(), '\0', S.size());
  if (nul) S.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - S.data()));
  const std::size_t n = S.size();
  if (n == 0) return S;

  // Count the line ends that are not CR LF yet: most texts have none, and are kept as they are.
  const std::size_t loneEnds = CountLoneLineEnds(S.data(), n);
  const bool endsWithLineEnd = S[n - 1] == '\n' || S[n - 1] == '\r';
  const std::size_t finalSize = n + loneEnds + (endsWithLineEnd ? 0 : 2);
  if (finalSize == n) return S;

  // Widen the text in place from its end backwards: every write lands behind the reading
  // position, so no second copy of the text is needed; once the two meet, the rest is in place.
  S.resize(finalSize);
  char* s = S.data();
  std::size_t read = n, write = finalSize;
  if (!endsWithLineEnd) {  // a last line without a line end is still a line
    s[--write] = '\n';
    s[--write] = '\r';
  }
  while (read < write) {
    const std::size_t lineEnd = LastLineBreakBefore(s, read);
    const std::size_t lineStart = lineEnd == npos ? 0 : lineEnd + 1;
    write -= read - lineStart;
    std::memmove(s + write, s + lineStart, read - lineStart);
    read = lineStart;
    if (lineEnd == npos) break;
    // LF after CR is one line end; any other CR or LF is one of its own.
    read = s[lineEnd] == '\n' && lineEnd > 0 && s[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
    s[--write] = '\n';
    s[--write] = '\r';
  }
  return S;
}

void TStringList::LoadFromFile(const std::string& FileName) {
  text_ = NormaliseLineBreaks(ReadWholeFile(FileName));
}

void TStringList::SetText(std::string Value) { text_ = NormaliseLineBreaks(std::move(Value)); }

std::string TStringList::TakeText() {
  std::string text = std::move(text_);
  text_.clear();
  return text;
}

void TStringList::SaveToFile(const std::string& FileName) const {
  ReplaceWholeFile(FileName, text_);
}

}  // namespace platform
