// The system's code page on Linux: read from a locale with the C library's conversions
// (nl_langinfo, mbrtowc, towupper_l), or built from a charset through iconv where no locale of
// it is installed (a Windows code page number, a locale that is named but not installed).
#include <langinfo.h>
#include <limits.h>
#include <locale.h>
#include <stdlib.h>
#include <wchar.h>
#include <wctype.h>

#include <map>
#include <mutex>
#include <stdexcept>
#include <string>
#include <string_view>
#include <utility>

#include "platform/CodePage.h"
#include "posix/Charsets.h"

namespace platform {

using posix::CharsetConverter;

// A locale's conversions, or a charset's through iconv with the upper case of C.UTF-8 (the
// Unicode letters, as every full locale has them).
class CodePage::SystemLocale {
 public:
  explicit SystemLocale(locale_t handle) : handle(handle) {}
  SystemLocale(locale_t caseLocale, std::unique_ptr<CharsetConverter> converter, unsigned number)
      : handle(caseLocale), converter(std::move(converter)), number(number) {}
  ~SystemLocale() { freelocale(handle); }
  SystemLocale(const SystemLocale&) = delete;
  SystemLocale& operator=(const SystemLocale&) = delete;

  CharsetConverter::Decoded Decode(const char* bytes, std::size_t length) const;
  bool Encode(char32_t character, std::string& out) const;

  const locale_t handle;  // the locale's; C.UTF-8 for a charset through iconv
  const std::unique_ptr<CharsetConverter> converter;  // null: the locale converts
  const unsigned number = 0;  // the Windows number a charset was opened for; 0: from its name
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

// C.UTF-8 comes with the C library, so it is there even where no other locale is installed.
locale_t NewUtf8Locale() {
  const locale_t handle = newlocale(LC_CTYPE_MASK, "C.UTF-8", static_cast<locale_t>(0));
  if (!handle) throw std::runtime_error("The locale \"C.UTF-8\" is not known here");
  return handle;
}

// The locale the environment names for the characters, as the C library resolves it.
std::string LocaleOfEnvironment() {
  for (const char* variable : {"LC_ALL", "LC_CTYPE", "LANG"})
    if (const char* value = getenv(variable); value && *value) return value;
  return "C";
}

// The charset a locale's name gives: "ISO-8859-15" of "de_DE.ISO-8859-15@euro"; "" for none.
std::string CharsetOfLocaleName(const std::string& Name) {
  const std::size_t dot = Name.find('.');
  if (dot == std::string::npos) return "";
  return Name.substr(dot + 1, Name.find('@', dot) - dot - 1);
}

// The iconv name of a Windows code page that this system's iconv has; "" when it has none.
std::string IconvNameHere(unsigned Number) {
  for (const std::string& name : posix::IconvNamesOf(Number))
    if (CharsetConverter::Open(name)) return name;
  return "";
}

// The numbers FromNumber takes on this system, for the message that refuses another.
std::string NumbersTakenHere() {
  std::string list;
  for (const unsigned number : posix::WindowsNumbers())
    if (number == 1252 || number == 65001 || !IconvNameHere(number).empty())
      list += (list.empty() ? "" : ", ") + std::to_string(number);
  return list;
}

}  // namespace

CharsetConverter::Decoded CodePage::SystemLocale::Decode(const char* bytes,
                                                        std::size_t length) const {
  if (converter) return converter->Decode(bytes, length);
  LocaleScope scope(handle);
  mbstate_t state{};
  wchar_t wide = 0;
  const std::size_t r = mbrtowc(&wide, bytes, length, &state);
  if (r == static_cast<std::size_t>(-2)) return {CharsetConverter::Outcome::Incomplete, 0};
  // 0 is the NUL character, of one byte.
  if (r != length && !(r == 0 && length == 1)) return {CharsetConverter::Outcome::Invalid, 0};
  return {CharsetConverter::Outcome::Character, static_cast<char32_t>(wide)};
}

bool CodePage::SystemLocale::Encode(char32_t character, std::string& out) const {
  if (converter) return converter->Encode(character, out);
  LocaleScope scope(handle);
  char bytes[MB_LEN_MAX];
  mbstate_t state{};
  const std::size_t n = wcrtomb(bytes, static_cast<wchar_t>(character), &state);
  if (n == static_cast<std::size_t>(-1)) return false;
  out.append(bytes, n);
  return true;
}

// The tables of a single-byte or double-byte page from what its converter says of each byte.
std::unique_ptr<CodePage> CodePage::FromConversions(std::string Name, SystemLocalePtr Locale) {
  std::array<CharsetConverter::Decoded, 256> bytes{};
  bool doubleByte = false;
  for (int c = 0; c < 256; ++c) {
    const char byte = static_cast<char>(c);
    bytes[c] = Locale->Decode(&byte, 1);
    doubleByte = doubleByte || bytes[c].What == CharsetConverter::Outcome::Incomplete;
  }
  std::unique_ptr<CodePage> page(new CodePage(doubleByte ? Kind::DoubleByte : Kind::SingleByte,
                                              std::move(Name), std::move(Locale)));
  for (int c = 0; c < 256; ++c) {
    switch (bytes[c].What) {
      case CharsetConverter::Outcome::Incomplete:
        page->lead_[c] = true;
        continue;
      case CharsetConverter::Outcome::Invalid:
        page->unicode_[c] = kReplacementChar;
        continue;
      case CharsetConverter::Outcome::Character:
        break;
    }
    const char32_t character = bytes[c].Character;
    page->unicode_[c] = character;
    // The upper case, when it is a character of one byte in this page too.
    std::string upper;
    const auto upperCharacter =
        static_cast<char32_t>(towupper_l(static_cast<wint_t>(character), page->locale_->handle));
    if (page->locale_->Encode(upperCharacter, upper) && upper.size() == 1)
      page->upper_[c] = static_cast<std::uint8_t>(upper[0]);
  }
  return page;
}

std::unique_ptr<CodePage> CodePage::FromCharset(const std::string& Charset, unsigned Number) {
  std::unique_ptr<CharsetConverter> converter = CharsetConverter::Open(Charset);
  if (!converter) throw std::runtime_error("The charset \"" + Charset + "\" is not known here");
  SystemLocalePtr locale(new SystemLocale(NewUtf8Locale(), std::move(converter), Number));
  return FromConversions(Charset, std::move(locale));
}

std::unique_ptr<CodePage> CodePage::FromLocale(const std::string& LocaleName) {
  const locale_t handle = newlocale(LC_CTYPE_MASK, LocaleName.c_str(), static_cast<locale_t>(0));
  if (!handle) {
    // Not installed: a name that gives its charset ("en_US.UTF-8" on a system with no locales
    // but C) is taken at its word; one that does not leaves nothing to go by.
    const std::string name = LocaleName.empty() ? LocaleOfEnvironment() : LocaleName;
    const std::string charset = CharsetOfLocaleName(name);
    if (charset.empty()) throw std::runtime_error("The locale \"" + name + "\" is not known here");
    const unsigned number = posix::WindowsNumberOfCharset(charset);
    if (number == 65001) return FromLocale("C.UTF-8");
    try {
      std::unique_ptr<CodePage> page = FromCharset(charset, number);
      // Characters of more than two bytes (EUC-JP, GB18030) have no locale to read them by.
      if (page->kind_ == Kind::SingleByte || number != 0) return page;
    } catch (const std::runtime_error&) {
    }
    throw std::runtime_error("The locale \"" + name + "\" is not known here, nor its charset");
  }
  const std::string codeset = nl_langinfo_l(CODESET, handle);
  if (codeset == "ANSI_X3.4-1968") {  // the C and POSIX locales
    freelocale(handle);
    return Windows1252Copy(nullptr);
  }
  if (codeset == "UTF-8")
    return std::unique_ptr<CodePage>(
        new CodePage(Kind::Utf8, codeset, SystemLocalePtr(new SystemLocale(handle))));
  // The locale's charset through iconv rather than mbrtowc: for a charset that joins a letter
  // with a following accent (CP1255, CP1258) mbrtowc holds every such letter back and gives
  // nothing for it, where iconv's flush gives it. The letters' case stays the locale's.
  return FromConversions(codeset, SystemLocalePtr(new SystemLocale(
                                      handle, CharsetConverter::Open(codeset), 0)));
}

std::unique_ptr<CodePage> CodePage::FromNumber(unsigned Number) {
  if (Number == 1252) return Windows1252Copy(nullptr);
  if (Number == 65001) return FromLocale("C.UTF-8");
  if (const std::string name = IconvNameHere(Number); !name.empty())
    return FromCharset(name, Number);
  throw std::runtime_error("The code page " + std::to_string(Number) +
                           " is not known here: use one of " + NumbersTakenHere() +
                           ", or 0 for the locale's");
}

const CodePage& CodePage::OfNumber(unsigned Number) {
  static std::mutex lock;
  static auto* const pages = new std::map<unsigned, std::unique_ptr<CodePage>>();  // never freed
  const std::lock_guard<std::mutex> hold(lock);
  if (const auto found = pages->find(Number); found != pages->end()) return *found->second;
  return *pages->emplace(Number, FromNumber(Number)).first->second;
}

std::uint32_t CodePage::DecodePair(std::string_view s, std::size_t i) const {
  const CharsetConverter::Decoded decoded = locale_->Decode(s.data() + i, 2);
  return decoded.What == CharsetConverter::Outcome::Character ? decoded.Character : 0;
}

// towupper_l is handed the locale directly, so no LocaleScope is needed.
std::uint32_t CodePage::UpperOfCharacter(std::uint32_t value) const {
  return static_cast<std::uint32_t>(towupper_l(static_cast<wint_t>(value), locale_->handle));
}

bool CodePage::EncodeWithSystem(char32_t Character, std::string& Out) const {
  return locale_->Encode(Character, Out);
}

unsigned CodePage::SystemNumber() const {
  if (locale_ && locale_->number) return locale_->number;
  return posix::WindowsNumberOfCharset(name_);
}

}  // namespace platform
