// The system's code page on Linux: read from a locale, with the C library's conversions
// (nl_langinfo, mbrtowc, towupper_l) for what the tables do not hold.
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <wchar.h>
#include <wctype.h>

#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/CodePage.h"

namespace platform {

// Owns the locale_t for the page's lifetime; a copy would free the same handle twice, so copying
// is deleted.
class CodePage::SystemLocale {
 public:
  explicit SystemLocale(locale_t handle) : handle(handle) {}
  ~SystemLocale() { freelocale(handle); }
  SystemLocale(const SystemLocale&) = delete;
  SystemLocale& operator=(const SystemLocale&) = delete;

  const locale_t handle;
};

void CodePage::SystemLocaleDeleter::operator()(SystemLocale* locale) const { delete locale; }

namespace {

constexpr char32_t kReplacementChar = 0xFFFD;

// Runs a C library call with the page's locale as the thread's locale.
class LocaleScope {
 public:
  // uselocale changes the calling thread only and returns the locale it replaced, which the
  // destructor puts back. mbrtowc, wcrtomb and MB_CUR_MAX take no locale argument, so they need
  // this scope.
  explicit LocaleScope(locale_t locale) : previous_(uselocale(locale)) {}
  ~LocaleScope() { uselocale(previous_); }
  LocaleScope(const LocaleScope&) = delete;
  LocaleScope& operator=(const LocaleScope&) = delete;

 private:
  locale_t previous_;
};

}  // namespace

std::unique_ptr<CodePage> CodePage::FromLocale(const std::string& LocaleName) {
  const locale_t handle = newlocale(LC_CTYPE_MASK, LocaleName.c_str(), static_cast<locale_t>(0));
  if (!handle) throw std::runtime_error("The locale \"" + LocaleName + "\" is not known here");
  // Owned from here on, so the early returns below free the handle; once moved into a page, it
  // lives as long as that page.
  SystemLocalePtr locale(new SystemLocale(handle));
  const std::string codeset = nl_langinfo_l(CODESET, handle);

  if (codeset == "ANSI_X3.4-1968") return Windows1252Copy(nullptr);  // the C and POSIX locales
  if (codeset == "UTF-8")
    return std::unique_ptr<CodePage>(new CodePage(Kind::Utf8, codeset, std::move(locale)));

  // Must stand before MB_CUR_MAX, which is read from the thread's current locale.
  LocaleScope scope(handle);
  const bool singleByte = MB_CUR_MAX == 1;
  std::unique_ptr<CodePage> page(
      new CodePage(singleByte ? Kind::SingleByte : Kind::DoubleByte, codeset, std::move(locale)));
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    // A fresh state for each byte, so that a lead byte does not change how the next one is read.
    mbstate_t state{};
    wchar_t wide = 0;
    const std::size_t r = mbrtowc(&wide, &byte, 1, &state);
    // -2 means the byte is valid but incomplete: it starts a longer character and gets no table
    // entry of its own.
    if (r == static_cast<std::size_t>(-2)) {
      page->lead_[c] = true;
      continue;
    }
    if (r == static_cast<std::size_t>(-1)) {
      page->unicode_[c] = kReplacementChar;
      continue;
    }
    page->unicode_[c] = static_cast<char32_t>(wide);
    // In ISO-8859-1, 0xE9 gets 0xC9, but 0xFF has its capital at U+0178, outside the charset:
    // wctob returns EOF and the entry stays as constructed.
    const int upper = wctob(towupper_l(static_cast<wint_t>(wide), handle));
    if (upper != EOF) page->upper_[c] = static_cast<std::uint8_t>(upper);
  }
  return page;
}

std::unique_ptr<CodePage> CodePage::FromNumber(unsigned Number) {
  if (Number == 1252) return Windows1252Copy(nullptr);
  // C.UTF-8 is built into the C library, so it is there even where no locale is installed.
  if (Number == 65001) return FromLocale("C.UTF-8");
  throw std::runtime_error("The code page " + std::to_string(Number) +
                           " is not known here: use 1252, 65001 or 0 for the locale's");
}

// Returns 0 unless exactly two bytes make one character. The caller ensures that i + 1 is inside s
// and that locale_ is set.
std::uint32_t CodePage::DecodePair(std::string_view s, std::size_t i) const {
  LocaleScope scope(locale_->handle);
  mbstate_t state{};
  wchar_t wide = 0;
  if (mbrtowc(&wide, s.data() + i, 2, &state) != 2) return 0;
  return static_cast<std::uint32_t>(wide);
}

// towupper_l is handed the locale directly, so no LocaleScope is needed.
std::uint32_t CodePage::UpperOfCharacter(std::uint32_t value) const {
  return static_cast<std::uint32_t>(towupper_l(static_cast<wint_t>(value), locale_->handle));
}

// Out is left untouched when the charset lacks the character.
bool CodePage::EncodeWithSystem(char32_t Character, std::string& Out) const {
  LocaleScope scope(locale_->handle);
  char bytes[MB_LEN_MAX];
  mbstate_t state{};
  const std::size_t n = wcrtomb(bytes, static_cast<wchar_t>(Character), &state);
  if (n == static_cast<std::size_t>(-1)) return false;
  Out.append(bytes, n);
  return true;
}

unsigned CodePage::SystemNumber() const {
  // The charsets of Linux locales that Windows numbers too: "CP1251", "ISO-8859-5".
  const auto numberAfter = [this](std::string_view prefix) -> unsigned {
    if (name_.rfind(prefix, 0) != 0 || name_.size() == prefix.size()) return 0;
    unsigned number = 0;
    for (const char c : name_.substr(prefix.size())) {
      // Tested before multiplying, so the number cannot overflow: "1251" grows 1, 12, 125, 1251,
      // while a further digit after 6554 gives 0.
      if (c < '0' || c > '9' || number > 6553) return 0;
      number = number * 10 + static_cast<unsigned>(c - '0');
    }
    return number;
  };
  if (const unsigned cp = numberAfter("CP")) return cp;
  static constexpr std::pair<std::string_view, unsigned> kNamed[] = {
      {"KOI8-R", 20866}, {"KOI8-U", 21866}, {"BIG5", 950}, {"GBK", 936}, {"SHIFT_JIS", 932}};
  for (const auto& [name, number] : kNamed)
    if (name_ == name) return number;
  // "ISO-8859-5" gives 28590 + 5 = 28595; a part outside 1 to 16 falls through to 0, meaning no
  // number.
  if (const unsigned part = numberAfter("ISO-8859-"); part >= 1 && part <= 16) return 28590 + part;
  return 0;
}

}  // namespace platform
