// The system's code page: how the bytes of a text form characters, and which characters are the
// same letter in upper and lower case. On Windows it is the system's ANSI code page (GetACP):
// Windows-1252, another single-byte page, a double-byte page, or UTF-8 (65001). Elsewhere it is
// read once from the locale (LC_ALL, LC_CTYPE, LANG as the C library resolves them):
//   - the C or POSIX locale, and a locale that is not installed and whose name gives no charset:
//     Windows-1252, the code page the program's callers mostly had;
//   - a locale that is not installed but whose name gives its charset ("en_US.UTF-8",
//     "ru_RU.KOI8-R"): that charset, as iconv has it;
//   - a UTF-8 locale: UTF-8; a byte that is not part of a valid sequence is a character of its own;
//   - another single-byte charset (ISO-8859-x, KOI8-R, ...): one byte a character, its own letters;
//   - a double-byte charset (Big5, GBK, Shift-JIS, ...): a lead byte and a trail byte make a
//     character.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "engine/CaseFolding.h"

namespace platform {

// The engine ignores case through this page (engine::CaseFolding).
class CodePage final : public engine::CaseFolding {
 public:
  enum class Kind { SingleByte, Utf8, DoubleByte };

  // The code page in force for this process, read from the system on first use (Windows-1252
  // when the system names one it does not have).
  static const CodePage& System();
  // Windows-1252, also used for the C and POSIX locales.
  static const CodePage& Windows1252();
  // The code page the system knows by LocaleName, "" for the one in force for this process.
  // Linux: a locale name as LC_ALL takes it ("ru_RU.KOI8-R", "C.UTF-8"), taken at its word
  // when it is not installed but gives a charset that iconv has (of one byte a character, or a
  // Windows code page). Windows: a code page number ("1252", "65001"), "" for the system's ANSI
  // code page. Raises std::runtime_error when the system does not know it.
  static std::unique_ptr<CodePage> FromLocale(const std::string& LocaleName);
  // The code page a Windows number names (1252, 65001, ...), for callers that pass numbers.
  // Windows: any code page the system has. Linux: 1252, 65001 and each Windows code page that
  // iconv carries (437, 850, 866, 874, 932, 936, 949, 950, 1250-1258, 20866, 21866,
  // 28591-28599, 28603, 28605), built from iconv with no locale needed. Raises
  // std::runtime_error naming the number and the ones taken otherwise.
  static std::unique_ptr<CodePage> FromNumber(unsigned Number);
  // The same page, built once per process and then shared by every thread that asks for it: a
  // page never changes once built, and building one (from iconv on Linux) takes many times as
  // long as a small scrub. For callers that name pages call after call, as the library's do.
  static const CodePage& OfNumber(unsigned Number);
  // Tests stand another code page in for the system's; nullptr restores it.
  static void SetSystemForTesting(const CodePage* Page);

  ~CodePage();
  CodePage(const CodePage&) = delete;
  CodePage& operator=(const CodePage&) = delete;

  // UTF-8: the characters of several bytes whose upper case is that of the ASCII byte b.
  const std::vector<std::string>* LongerCharactersLike(unsigned char b) const override;

  Kind GetKind() const { return kind_; }
  const std::string& Name() const { return name_; }

  bool OneBytePerCharacter() const override { return kind_ == Kind::SingleByte; }
  // The number of bytes of the character that starts at s[i] (at least 1, never past the end).
  std::size_t CharLength(std::string_view s, std::size_t i) const override;
  std::size_t LongestCharLength() const override {
    return kind_ == Kind::SingleByte ? 1 : kind_ == Kind::DoubleByte ? 2 : 4;
  }
  // The upper-case form of the character at s[i] of CharLength bytes, as a number that compares
  // equal exactly for characters that are the same letter ignoring case. A byte that is no valid
  // character compares only with itself.
  std::uint32_t UpperChar(std::string_view s, std::size_t i, std::size_t length) const override;
  // Single-byte code pages: the upper case of each byte.
  std::uint8_t Upper(std::uint8_t c) const { return upper_[c]; }
  const engine::ByteTable& UpperTable() const override { return upper_; }
  std::string UpperCase(std::string_view s) const;

  // The text in UTF-8, for showing it in a toolkit's window.
  std::string ToUtf8(std::string_view s) const;

  // The number Windows gives this code page (1252, 65001, ...); 0 for a charset of a Linux
  // locale that Windows has no number for.
  unsigned Number() const;
  // How the page's users name it in a message: its number, or the charset's name.
  std::string NumberOrName() const;

  // UTF-16 text in this code page, exactly: each character as the page's own bytes, never as a
  // look-alike (no "best fit"). A character the page has no bytes for is written "?", and the
  // first such one is named.
  struct Converted {
    std::string Bytes;
    std::optional<char32_t> FirstUncarried;  // a surrogate pair as the one character it makes
    std::size_t UncarriedAt = 0;             // its place in the text, in UTF-16 units from 0
  };
  Converted FromUtf16(std::u16string_view Text) const;
  // The text in UTF-16, for callers whose strings are UTF-16 (VBA, Windows). Bytes that form no
  // character become U+FFFD.
  std::u16string ToUtf16(std::string_view s) const;

 private:
  // What the system knows beyond the tables (a locale on Linux, a code page number on Windows),
  // defined by each system's side; none for Windows-1252 and the C locale.
  class SystemLocale;
  struct SystemLocaleDeleter {
    void operator()(SystemLocale* locale) const;
  };
  using SystemLocalePtr = std::unique_ptr<SystemLocale, SystemLocaleDeleter>;

  CodePage(Kind kind, std::string name, SystemLocalePtr locale);
  // A page of its own with the Windows-1252 tables, for a system that names that code page.
  static std::unique_ptr<CodePage> Windows1252Copy(SystemLocalePtr locale);
  std::uint32_t DecodeUtf8(std::string_view s, std::size_t i, std::size_t length) const;
  std::uint32_t CharValue(std::string_view s, std::size_t i, std::size_t length) const;
  // What the system says beyond the tables: the Unicode value of a double-byte character (0 when
  // the two bytes are none), and the upper case of a Unicode character from 0x80 on.
  std::uint32_t DecodePair(std::string_view s, std::size_t i) const;
  std::uint32_t UpperOfCharacter(std::uint32_t value) const;
  // A character beyond the tables in the page's bytes, appended to Out; false when the page has
  // none of its own for it. Double-byte pages only.
  bool EncodeWithSystem(char32_t Character, std::string& Out) const;
  // The system's number for a page that is neither Windows-1252 nor UTF-8; 0 when it has none.
  unsigned SystemNumber() const;
  // Linux: the page that Locale's conversions make (a locale's, or a charset's through iconv),
  // and the page of a charset through iconv with the Windows number it was opened for (0:
  // found from the charset's name).
  static std::unique_ptr<CodePage> FromConversions(std::string Name, SystemLocalePtr Locale);
  static std::unique_ptr<CodePage> FromCharset(const std::string& Charset, unsigned Number);
  // Calls TakeCharacter with each character of s, U+FFFD for bytes that form none.
  template <typename Take>
  void EachCharacter(std::string_view s, Take TakeCharacter) const;
  // One character in the page's bytes, appended to Out; false when the page cannot carry it.
  bool Encode(char32_t Character, std::string& Out) const;

  Kind kind_;
  // UTF-8: for each ASCII byte, the longer characters that have its upper case, found once (all
  // of Unicode, a few milliseconds) when first asked. Threads sharing the page may each find
  // them at once: the first to be done hands its list to all, the others drop theirs.
  using LongerLikeAscii = std::array<std::vector<std::string>, 0x80>;
  mutable std::atomic<const LongerLikeAscii*> longerLikeAscii_{nullptr};
  std::string name_;
  SystemLocalePtr locale_;                 // for characters beyond the tables
  engine::ByteTable upper_{};              // single-byte upper case
  std::array<bool, 256> lead_{};           // double-byte lead bytes
  std::array<char32_t, 256> unicode_{};    // single-byte: the Unicode character of each byte
};

}  // namespace platform
