#include "tests/model/Characters.h"

#include <iconv.h>
#include <locale.h>
#include <wctype.h>

#include <array>
#include <cassert>
#include <stdexcept>
#include <vector>

namespace model {

namespace {

// Values of characters that no code page reads: they stand for their own bytes and so equal only
// themselves, and never a Unicode character (all of those are below 0x110000).
constexpr std::uint32_t kUnreadByte = 0x80000000u;
constexpr std::uint32_t kUnreadPair = 0xC0000000u;

std::uint8_t Byte(std::string_view s, std::size_t i) { return static_cast<std::uint8_t>(s[i]); }

bool InRange(std::uint8_t b, unsigned low, unsigned high) { return b >= low && b <= high; }

// The upper case of a Unicode character, as the C library's UTF-8 locale has it.
std::uint32_t UnicodeUpper(std::uint32_t c) {
  static const locale_t utf8 = [] {
    const locale_t l = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
    if (l == static_cast<locale_t>(0)) throw std::runtime_error("no C.UTF-8 locale");
    return l;
  }();
  return static_cast<std::uint32_t>(towupper_l(static_cast<wint_t>(c), utf8));
}

// Windows-1252: the Latin-1 letters (0xE0 to 0xFE but the division sign) and š, œ, ž, ÿ.
// µ and ƒ have upper cases outside the page, so they stay.
std::uint8_t Upper1252(std::uint8_t b) {
  if (InRange(b, 'a', 'z')) return b - 0x20;
  if (InRange(b, 0xE0, 0xFE) && b != 0xF7) return b - 0x20;
  switch (b) {
    case 0x9A: return 0x8A;  // š
    case 0x9C: return 0x8C;  // œ
    case 0x9E: return 0x8E;  // ž
    case 0xFF: return 0x9F;  // ÿ
    default: return b;
  }
}

// The bytes of a well-formed UTF-8 sequence at s[i]: no overlong forms, no surrogates, nothing
// beyond U+10FFFF (a choice of the model: the strict form of the standard). 0 when none begins
// there.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const std::uint8_t b0 = Byte(s, i);
  if (b0 < 0x80) return 1;
  auto continuation = [&](std::size_t k, unsigned low = 0x80, unsigned high = 0xBF) {
    return i + k < s.size() && InRange(Byte(s, i + k), low, high);
  };
  if (InRange(b0, 0xC2, 0xDF)) return continuation(1) ? 2 : 0;
  if (b0 == 0xE0) return continuation(1, 0xA0, 0xBF) && continuation(2) ? 3 : 0;
  if (b0 == 0xED) return continuation(1, 0x80, 0x9F) && continuation(2) ? 3 : 0;
  if (InRange(b0, 0xE1, 0xEF)) return continuation(1) && continuation(2) ? 3 : 0;
  if (b0 == 0xF0) return continuation(1, 0x90, 0xBF) && continuation(2) && continuation(3) ? 4 : 0;
  if (b0 == 0xF4) return continuation(1, 0x80, 0x8F) && continuation(2) && continuation(3) ? 4 : 0;
  if (InRange(b0, 0xF1, 0xF3)) return continuation(1) && continuation(2) && continuation(3) ? 4 : 0;
  return 0;
}

std::uint32_t DecodeUtf8(std::string_view ch) {
  const std::uint8_t b0 = Byte(ch, 0);
  std::uint32_t value = ch.size() == 1 ? b0 : ch.size() == 2 ? b0 & 0x1F : ch.size() == 3 ? b0 & 0x0F : b0 & 0x07;
  for (std::size_t k = 1; k < ch.size(); ++k) value = (value << 6) | (Byte(ch, k) & 0x3F);
  return value;
}

// Big5: a lead byte and the byte after it make one character, whatever that byte is (a "|" or
// "=" too), but for a NUL, which ends a text. The lead bytes are those of the locale's Big5
// charset, 0xA1 to 0xF9, not the wider range of the Windows code page 950: the program takes
// the locale's charset as it is. (A choice of the model: the rules name no lead bytes, and say
// nothing of a lead byte before a NUL.)
bool Big5Lead(std::uint8_t b) { return InRange(b, 0xA1, 0xF9); }
// The bytes that Big5 itself gives as a character's second byte; only these can be read.
bool Big5Trail(std::uint8_t b) { return InRange(b, 0x40, 0x7E) || InRange(b, 0xA1, 0xFE); }

// The Unicode character of every Big5 pair that the C library's converter reads, 0 for the
// others; made once by converting each pair on its own.
const std::vector<std::uint32_t>& Big5Unicode() {
  static const std::vector<std::uint32_t> table = [] {
    std::vector<std::uint32_t> unicode(0x10000, 0);
    const iconv_t converter = iconv_open("UTF-32LE", "BIG5");
    if (converter == reinterpret_cast<iconv_t>(-1)) throw std::runtime_error("no BIG5 converter");
    for (unsigned lead = 0xA1; lead <= 0xF9; ++lead)
      for (unsigned trail = 0x40; trail <= 0xFE; ++trail) {
        if (!Big5Trail(static_cast<std::uint8_t>(trail))) continue;
        char in[2] = {static_cast<char>(lead), static_cast<char>(trail)};
        std::array<unsigned char, 8> out{};
        char* inPtr = in;
        char* outPtr = reinterpret_cast<char*>(out.data());
        std::size_t inLeft = 2, outLeft = out.size();
        iconv(converter, nullptr, nullptr, nullptr, nullptr);
        const std::size_t done = iconv(converter, &inPtr, &inLeft, &outPtr, &outLeft);
        if (done == static_cast<std::size_t>(-1) || inLeft != 0 || outLeft != 4) continue;
        unicode[lead << 8 | trail] = out[0] | out[1] << 8 | out[2] << 16 |
                                     static_cast<std::uint32_t>(out[3]) << 24;
      }
    iconv_close(converter);
    return unicode;
  }();
  return table;
}

}  // namespace

std::size_t CharLength(Page page, std::string_view s, std::size_t i) {
  assert(i < s.size());
  switch (page) {
    case Page::Windows1252:
      return 1;
    case Page::Utf8: {
      const std::size_t length = Utf8SequenceLength(s, i);
      return length == 0 ? 1 : length;  // a byte that begins no sequence is a character of its own
    }
    case Page::Big5:
      return Big5Lead(Byte(s, i)) && i + 1 < s.size() && Byte(s, i + 1) != 0 ? 2 : 1;
  }
  return 1;
}

std::uint32_t UpperValue(Page page, std::string_view ch) {
  assert(!ch.empty());
  const std::uint8_t b0 = Byte(ch, 0);
  switch (page) {
    case Page::Windows1252:
      assert(ch.size() == 1);
      return Upper1252(b0);
    case Page::Utf8:
      if (Utf8SequenceLength(ch, 0) != ch.size()) {
        assert(ch.size() == 1);
        return kUnreadByte | b0;
      }
      return UnicodeUpper(DecodeUtf8(ch));
    case Page::Big5: {
      if (ch.size() == 1) return b0 < 0x80 ? (InRange(b0, 'a', 'z') ? b0 - 0x20 : b0) : kUnreadByte | b0;
      assert(ch.size() == 2);
      const std::uint32_t pair = static_cast<std::uint32_t>(b0) << 8 | Byte(ch, 1);
      const std::uint32_t unicode = Big5Unicode()[pair];
      return unicode == 0 ? kUnreadPair | pair : UnicodeUpper(unicode);
    }
  }
  return b0;
}

std::string AsciiLower(std::string_view s) {
  std::string lower(s);
  for (char& c : lower)
    if (c >= 'A' && c <= 'Z') c = static_cast<char>(c + 0x20);
  return lower;
}

}  // namespace model
