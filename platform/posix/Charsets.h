// Charsets on Linux apart from any locale: the Windows code page numbers and the names the C
// library's iconv knows them by, and conversions of one character through iconv. Few systems
// have a locale installed for each charset, but glibc's iconv carries them all.
#pragma once

#include <iconv.h>

#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

namespace platform::posix {

// The Windows code page a charset's name stands for ("CP1251", "koi8r", "ISO-8859-15",
// "IBM437": spelling, case, "-" and "_" do not matter); 0 when Windows has no number for it.
unsigned WindowsNumberOfCharset(std::string_view Charset);

// The iconv names of a Windows code page other than 1252 and 65001, the usual one first; empty
// for a number that is no such code page.
std::vector<std::string> IconvNamesOf(unsigned Number);

// Every Windows code page number the library takes on Linux, 1252 and 65001 among them, in
// increasing order.
const std::vector<unsigned>& WindowsNumbers();

// One charset through iconv, both ways, one character at a time. An iconv descriptor keeps state
// and may not be used by two threads at once, so each conversion holds the converter's lock.
class CharsetConverter {
 public:
  // Null when iconv does not know the charset.
  static std::unique_ptr<CharsetConverter> Open(const std::string& Charset);
  ~CharsetConverter();
  CharsetConverter(const CharsetConverter&) = delete;
  CharsetConverter& operator=(const CharsetConverter&) = delete;

  enum class Outcome { Character, Incomplete, Invalid };
  struct Decoded {
    Outcome What;
    char32_t Character;  // when What is Character
  };
  // The one character that all Length bytes form. Incomplete: the bytes begin a character that
  // needs more; Invalid: they form none, or more than one.
  Decoded Decode(const char* Bytes, std::size_t Length) const;
  // Character in the charset's bytes, appended to Out; false when the charset has none for it.
  bool Encode(char32_t Character, std::string& Out) const;

 private:
  CharsetConverter(iconv_t ToUnicode, iconv_t FromUnicode)
      : toUnicode_(ToUnicode), fromUnicode_(FromUnicode) {}
  iconv_t toUnicode_;
  iconv_t fromUnicode_;
  mutable std::mutex lock_;
};

}  // namespace platform::posix
