// The system's code page on Windows: the ANSI code page, described by the system's own
// conversions (MultiByteToWideChar, CharUpperW, WideCharToMultiByte, IsDBCSLeadByteEx).
#include <map>
#include <stdexcept>
#include <string>

#include "platform/CodePage.h"
#include "win32/Win32.h"

namespace platform {

class CodePage::SystemLocale {
 public:
  explicit SystemLocale(unsigned number) : number(number) {}
  const unsigned number;  // the Windows code page number
};

void CodePage::SystemLocaleDeleter::operator()(SystemLocale* locale) const { delete locale; }

namespace {

constexpr char32_t kReplacementChar = 0xFFFD;

// The Unicode character of one byte in the code page; U+FFFD for a byte that is none.
char32_t ByteToUnicode(unsigned Number, unsigned char Byte) {
  const char byte = static_cast<char>(Byte);
  wchar_t wide = 0;
  if (::MultiByteToWideChar(Number, MB_ERR_INVALID_CHARS, &byte, 1, &wide, 1) != 1)
    return kReplacementChar;
  return static_cast<char32_t>(wide);
}

// The byte that the upper case of a one-byte character is in the code page, or Byte itself when
// the upper case has no byte of its own there.
unsigned char UpperByte(unsigned Number, unsigned char Byte, char32_t Character) {
  if (Character == kReplacementChar || Character > 0xFFFF) return Byte;
  wchar_t upper = static_cast<wchar_t>(Character);
  ::CharUpperBuffW(&upper, 1);
  if (upper == static_cast<wchar_t>(Character)) return Byte;
  char out[4] = {};
  BOOL usedDefault = FALSE;
  const int n = ::WideCharToMultiByte(Number, WC_NO_BEST_FIT_CHARS, &upper, 1, out, sizeof out,
                                      nullptr, &usedDefault);
  if (n != 1 || usedDefault) return Byte;
  return static_cast<unsigned char>(out[0]);
}

// A code page number as the text names it; 0 when it names none.
unsigned CodePageNumber(const std::string& Name) {
  if (Name.empty()) return ::GetACP();
  unsigned number = 0;
  for (const char c : Name) {
    if (c < '0' || c > '9' || number > 65535) return 0;
    number = number * 10 + static_cast<unsigned>(c - '0');
  }
  return number;
}

}  // namespace

std::unique_ptr<CodePage> CodePage::FromLocale(const std::string& LocaleName) {
  const unsigned number = CodePageNumber(LocaleName);
  if (number == 1252) return Windows1252Copy(SystemLocalePtr(new SystemLocale(number)));
  if (number == CP_UTF8)
    return std::unique_ptr<CodePage>(
        new CodePage(Kind::Utf8, "UTF-8", SystemLocalePtr(new SystemLocale(number))));

  CPINFOEXA info{};
  if (number == 0 || !::GetCPInfoExA(number, 0, &info))
    throw std::runtime_error("The code page " +
                             (number ? std::to_string(number) : "\"" + LocaleName + "\"") +
                             " is not known here");
  const bool singleByte = info.MaxCharSize == 1;
  std::unique_ptr<CodePage> page(new CodePage(singleByte ? Kind::SingleByte : Kind::DoubleByte,
                                              "CP" + std::to_string(number),
                                              SystemLocalePtr(new SystemLocale(number))));
  for (int c = 0x80; c < 256; ++c) {
    const auto byte = static_cast<unsigned char>(c);
    if (!singleByte && ::IsDBCSLeadByteEx(number, byte)) {
      page->lead_[c] = true;
      continue;
    }
    page->unicode_[c] = ByteToUnicode(number, byte);
    page->upper_[c] = UpperByte(number, byte, page->unicode_[c]);
  }
  return page;
}

std::unique_ptr<CodePage> CodePage::FromNumber(unsigned Number) {
  if (Number == 0) throw std::runtime_error("The code page 0 is not known here");
  return FromLocale(std::to_string(Number));
}

const CodePage& CodePage::OfNumber(unsigned Number) {
  static SRWLOCK lock = SRWLOCK_INIT;
  static auto* const pages = new std::map<unsigned, std::unique_ptr<CodePage>>();  // never freed
  ::AcquireSRWLockExclusive(&lock);
  struct Release {
    ~Release() { ::ReleaseSRWLockExclusive(&lock); }
  } release;
  if (const auto found = pages->find(Number); found != pages->end()) return *found->second;
  return *pages->emplace(Number, FromNumber(Number)).first->second;
}

std::uint32_t CodePage::DecodePair(std::string_view s, std::size_t i) const {
  wchar_t wide[2] = {};
  const int n = ::MultiByteToWideChar(locale_->number, MB_ERR_INVALID_CHARS, s.data() + i, 2, wide, 2);
  if (n == 1) return wide[0];
  if (n == 2 && IS_HIGH_SURROGATE(wide[0]) && IS_LOW_SURROGATE(wide[1]))
    return 0x10000 + ((static_cast<std::uint32_t>(wide[0]) - 0xD800) << 10) +
           (static_cast<std::uint32_t>(wide[1]) - 0xDC00);
  return 0;
}

std::uint32_t CodePage::UpperOfCharacter(std::uint32_t value) const {
  if (value <= 0xFFFF) {
    // A surrogate on its own is no letter.
    if (value >= 0xD800 && value <= 0xDFFF) return value;
    wchar_t c = static_cast<wchar_t>(value);
    ::CharUpperBuffW(&c, 1);
    return c;
  }
  // Beyond the 16-bit range a character is a surrogate pair, which CharUpperW does not take.
  const std::uint32_t v = value - 0x10000;
  const wchar_t pair[2] = {static_cast<wchar_t>(0xD800 + (v >> 10)),
                           static_cast<wchar_t>(0xDC00 + (v & 0x3FF))};
  wchar_t upper[2] = {};
  if (::LCMapStringW(LOCALE_INVARIANT, LCMAP_UPPERCASE, pair, 2, upper, 2) != 2 ||
      !IS_HIGH_SURROGATE(upper[0]) || !IS_LOW_SURROGATE(upper[1]))
    return value;
  return 0x10000 + ((static_cast<std::uint32_t>(upper[0]) - 0xD800) << 10) +
         (static_cast<std::uint32_t>(upper[1]) - 0xDC00);
}

bool CodePage::EncodeWithSystem(char32_t Character, std::string& Out) const {
  wchar_t wide[2];
  int units = 1;
  if (Character >= 0x10000) {
    const char32_t v = Character - 0x10000;
    wide[0] = static_cast<wchar_t>(0xD800 + (v >> 10));
    wide[1] = static_cast<wchar_t>(0xDC00 + (v & 0x3FF));
    units = 2;
  } else {
    wide[0] = static_cast<wchar_t>(Character);
  }
  // Without best fit: a character the page lacks is refused, never turned into a look-alike.
  char bytes[8];
  BOOL usedDefault = FALSE;
  const int n = ::WideCharToMultiByte(locale_->number, WC_NO_BEST_FIT_CHARS, wide, units, bytes,
                                      sizeof bytes, nullptr, &usedDefault);
  if (n <= 0 || usedDefault) return false;
  Out.append(bytes, static_cast<std::size_t>(n));
  return true;
}

unsigned CodePage::SystemNumber() const { return locale_ ? locale_->number : 0; }

}  // namespace platform
