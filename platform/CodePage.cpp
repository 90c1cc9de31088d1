// The code page's tables and what follows from them alone, the same on every system; what the
// system itself tells about characters is in posix/CodePagePosix.cpp and win32/CodePageWin32.cpp.
#include "platform/CodePage.h"

#include <stdexcept>

namespace platform {
namespace {

// Values above Unicode for bytes that form no character: each compares only with itself.
constexpr std::uint32_t kInvalidByte = 0x110000;
constexpr std::uint32_t kInvalidPair = 0x80000000;
constexpr char32_t kReplacementChar = 0xFFFD;

// Windows-1252 from 0x80 to 0x9F; the five bytes it leaves undefined keep their own value.
constexpr char32_t kWindows1252High[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

const CodePage* testPage = nullptr;

void AppendUtf8(std::string& out, char32_t c) {
  if (c < 0x80) {
    out += static_cast<char>(c);
  } else if (c < 0x800) {
    out += static_cast<char>(0xC0 | (c >> 6));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else if (c < 0x10000) {
    out += static_cast<char>(0xE0 | (c >> 12));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  } else {
    out += static_cast<char>(0xF0 | (c >> 18));
    out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
    out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    out += static_cast<char>(0x80 | (c & 0x3F));
  }
}

// The length of a valid UTF-8 sequence at s[i], or 0 when the bytes there are not one.
std::size_t Utf8SequenceLength(std::string_view s, std::size_t i) {
  const auto b = [&](std::size_t k) { return static_cast<unsigned char>(s[i + k]); };
  const unsigned char lead = b(0);
  std::size_t length;
  unsigned char min = 0x80, max = 0xBF;  // allowed range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) length = 2;
  else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) min = 0xA0;        // no overlong forms
    if (lead == 0xED) max = 0x9F;        // no surrogates
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) min = 0x90;
    if (lead == 0xF4) max = 0x8F;        // nothing beyond U+10FFFF
  } else {
    return 0;
  }
  if (i + length > s.size()) return 0;
  if (b(1) < min || b(1) > max) return 0;
  for (std::size_t k = 2; k < length; ++k)
    if (b(k) < 0x80 || b(k) > 0xBF) return 0;
  return length;
}

}  // namespace

CodePage::CodePage(Kind kind, std::string name, SystemLocalePtr locale)
    : kind_(kind), name_(std::move(name)), locale_(std::move(locale)) {
  for (int c = 0; c < 256; ++c) {
    upper_[c] = static_cast<std::uint8_t>(c);
    unicode_[c] = static_cast<char32_t>(c);
  }
  for (int c = 'a'; c <= 'z'; ++c) upper_[c] = static_cast<std::uint8_t>(c - 0x20);
}

CodePage::~CodePage() { delete longerLikeAscii_.load(); }

const CodePage& CodePage::Windows1252() {
  static const CodePage* page = [] {
    auto* p = new CodePage(Kind::SingleByte, "Windows-1252", nullptr);
    for (int c = 0x80; c < 0xA0; ++c) p->unicode_[c] = kWindows1252High[c - 0x80];
    p->upper_[0x9A] = 0x8A;  // s caron
    p->upper_[0x9C] = 0x8C;  // oe ligature
    p->upper_[0x9E] = 0x8E;  // z caron
    p->upper_[0xFF] = 0x9F;  // y diaeresis
    // a grave .. thorn, but not the division sign; sharp s has no single upper case.
    for (int c = 0xE0; c <= 0xFE; ++c)
      if (c != 0xF7) p->upper_[c] = static_cast<std::uint8_t>(c - 0x20);
    return p;
  }();
  return *page;
}

std::unique_ptr<CodePage> CodePage::Windows1252Copy(SystemLocalePtr locale) {
  const CodePage& w = Windows1252();
  std::unique_ptr<CodePage> page(new CodePage(Kind::SingleByte, w.name_, std::move(locale)));
  page->upper_ = w.upper_;
  page->unicode_ = w.unicode_;
  return page;
}

const CodePage& CodePage::System() {
  if (testPage) return *testPage;
  static const CodePage* page = []() -> const CodePage* {
    try {
      return FromLocale("").release();
    } catch (const std::exception&) {
      // A locale the environment names but the system lacks: the C library falls back to C.
      return &Windows1252();
    }
  }();
  return *page;
}

void CodePage::SetSystemForTesting(const CodePage* Page) { testPage = Page; }

std::size_t CodePage::CharLength(std::string_view s, std::size_t i) const {
  switch (kind_) {
    case Kind::SingleByte:
      return 1;
    case Kind::Utf8: {
      const std::size_t length = Utf8SequenceLength(s, i);
      return length == 0 ? 1 : length;
    }
    case Kind::DoubleByte:
      return lead_[static_cast<unsigned char>(s[i])] && i + 1 < s.size() ? 2 : 1;
  }
  return 1;
}

std::uint32_t CodePage::DecodeUtf8(std::string_view s, std::size_t i, std::size_t length) const {
  const auto b = [&](std::size_t k) { return static_cast<std::uint32_t>(static_cast<unsigned char>(s[i + k])); };
  switch (length) {
    case 2: return ((b(0) & 0x1F) << 6) | (b(1) & 0x3F);
    case 3: return ((b(0) & 0x0F) << 12) | ((b(1) & 0x3F) << 6) | (b(2) & 0x3F);
    case 4:
      return ((b(0) & 0x07) << 18) | ((b(1) & 0x3F) << 12) | ((b(2) & 0x3F) << 6) | (b(3) & 0x3F);
    default: return b(0);
  }
}

// The character's Unicode value, or a value above Unicode for bytes that are no character.
std::uint32_t CodePage::CharValue(std::string_view s, std::size_t i, std::size_t length) const {
  const auto byte = static_cast<unsigned char>(s[i]);
  switch (kind_) {
    case Kind::SingleByte:
      return unicode_[byte];
    case Kind::Utf8:
      if (length == 1 && byte >= 0x80) return kInvalidByte + byte;
      return DecodeUtf8(s, i, length);
    case Kind::DoubleByte: {
      // A lead byte standing alone, or a byte the page gives no character, is a byte of its own:
      // it matches only itself, never another such byte.
      if (length == 1)
        return lead_[byte] || unicode_[byte] == kReplacementChar ? kInvalidByte + byte
                                                                  : unicode_[byte];
      if (const std::uint32_t wide = DecodePair(s, i)) return wide;
      return kInvalidPair | (static_cast<std::uint32_t>(byte) << 8) |
             static_cast<unsigned char>(s[i + 1]);
    }
  }
  return byte;
}

std::uint32_t CodePage::UpperChar(std::string_view s, std::size_t i, std::size_t length) const {
  if (kind_ == Kind::SingleByte) return upper_[static_cast<unsigned char>(s[i])];
  const std::uint32_t value = CharValue(s, i, length);
  if (value < 0x80) return upper_[value];
  if (value >= kInvalidByte) return value;
  return UpperOfCharacter(value);
}

const std::vector<std::string>* CodePage::LongerCharactersLike(unsigned char b) const {
  // In UTF-8 every byte of a longer character is 0x80 or above; the double-byte pages have
  // trail bytes below it.
  if (kind_ != Kind::Utf8 || b >= 0x80) return nullptr;
  const LongerLikeAscii* found = longerLikeAscii_.load(std::memory_order_acquire);
  if (!found) {
    auto mine = std::make_unique<LongerLikeAscii>();
    for (std::uint32_t value = 0x80; value < 0x110000; ++value) {
      if (value >= 0xD800 && value <= 0xDFFF) continue;
      const std::uint32_t upper = UpperOfCharacter(value);
      if (upper >= 0x80) continue;
      std::string spelled;
      AppendUtf8(spelled, static_cast<char32_t>(value));
      for (int ascii = 0; ascii < 0x80; ++ascii)
        if (upper_[ascii] == upper) (*mine)[ascii].push_back(spelled);
    }
    if (longerLikeAscii_.compare_exchange_strong(found, mine.get(), std::memory_order_acq_rel))
      found = mine.release();
  }
  return &(*found)[b];
}

std::string CodePage::UpperCase(std::string_view s) const {
  std::string result(s);
  for (char& c : result) c = static_cast<char>(upper_[static_cast<std::uint8_t>(c)]);
  return result;
}

template <typename Take>
void CodePage::EachCharacter(std::string_view s, Take TakeCharacter) const {
  for (std::size_t i = 0; i < s.size();) {
    const std::size_t length = CharLength(s, i);
    const std::uint32_t value = CharValue(s, i, length);
    TakeCharacter(value >= kInvalidByte ? kReplacementChar : static_cast<char32_t>(value));
    i += length;
  }
}

std::string CodePage::ToUtf8(std::string_view s) const {
  std::string out;
  out.reserve(s.size());
  EachCharacter(s, [&out](char32_t c) { AppendUtf8(out, c); });
  return out;
}

unsigned CodePage::Number() const {
  if (kind_ == Kind::Utf8) return 65001;
  if (name_ == Windows1252().name_) return 1252;
  return SystemNumber();
}

std::string CodePage::NumberOrName() const {
  const unsigned number = Number();
  return number ? std::to_string(number) : name_;
}

bool CodePage::Encode(char32_t Character, std::string& Out) const {
  switch (kind_) {
    case Kind::Utf8:
      // UTF-8 carries every character but half of a surrogate pair standing alone.
      if (Character >= 0xD800 && Character <= 0xDFFF) return false;
      AppendUtf8(Out, Character);
      return true;
    case Kind::SingleByte:
    case Kind::DoubleByte: {
      if (Character < 0x80 && unicode_[Character] == Character) {
        Out += static_cast<char>(Character);
        return true;
      }
      if (kind_ == Kind::DoubleByte) return EncodeWithSystem(Character, Out);
      // U+FFFD stands for the bytes that are no character, so it has no byte of its own.
      if (Character == kReplacementChar) return false;
      for (int byte = 0; byte < 256; ++byte) {
        if (unicode_[byte] == Character) {
          Out += static_cast<char>(byte);
          return true;
        }
      }
      return false;
    }
  }
  return false;
}

CodePage::Converted CodePage::FromUtf16(std::u16string_view Text) const {
  Converted result;
  result.Bytes.reserve(Text.size());
  for (std::size_t at = 0; at < Text.size();) {
    char32_t character = Text[at];
    std::size_t units = 1;
    if (character >= 0xD800 && character <= 0xDBFF && at + 1 < Text.size() &&
        Text[at + 1] >= 0xDC00 && Text[at + 1] <= 0xDFFF) {
      character = 0x10000 + ((character - 0xD800) << 10) + (Text[at + 1] - 0xDC00);
      units = 2;
    }
    if (!Encode(character, result.Bytes)) {
      if (!result.FirstUncarried) {
        result.FirstUncarried = character;
        result.UncarriedAt = at;
      }
      result.Bytes += '?';
    }
    at += units;
  }
  return result;
}

std::u16string CodePage::ToUtf16(std::string_view s) const {
  std::u16string out;
  out.reserve(s.size());
  EachCharacter(s, [&out](char32_t c) {
    if (c >= 0x10000) {
      c -= 0x10000;
      out += static_cast<char16_t>(0xD800 + (c >> 10));
      out += static_cast<char16_t>(0xDC00 + (c & 0x3FF));
    } else {
      out += static_cast<char16_t>(c);
    }
  });
  return out;
}

}  // namespace platform
