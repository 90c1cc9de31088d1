// The Windows code pages Linux can carry without a locale, and iconv one character at a time.
#include "posix/Charsets.h"

#include <algorithm>
#include <cassert>
#include <cctype>
#include <cerrno>

namespace platform::posix {
namespace {

// Each Windows code page with the charset names Linux gives it: those iconv opens first, then
// names of locales' charsets that Linux users take for the same page.
struct WindowsCharset {
  unsigned Number;
  std::vector<std::string> IconvNames;
  std::vector<std::string> AlsoNamed;
};

const std::vector<WindowsCharset>& Table() {
  static const std::vector<WindowsCharset> table = [] {
    std::vector<WindowsCharset> t = {
        {437, {"CP437", "IBM437"}, {}},
        {850, {"CP850", "IBM850"}, {}},
        {866, {"CP866", "IBM866"}, {}},
        {874, {"CP874", "WINDOWS-874"}, {}},
        // glibc's CP932 is Microsoft's Shift-JIS; its SHIFT_JIS is the standard's (0x5C a yen
        // sign), which Japanese locales name and Windows users call 932 all the same.
        {932, {"CP932", "WINDOWS-31J"}, {"SHIFT_JIS", "SJIS"}},
        {936, {"CP936", "GBK"}, {}},
        {949, {"CP949", "UHC"}, {}},
        {950, {"CP950", "BIG5"}, {}},
        {1252, {}, {"CP1252", "WINDOWS-1252"}},
        {20866, {"KOI8-R"}, {}},
        {21866, {"KOI8-U"}, {}},
        {65001, {}, {"UTF-8"}},
    };
    for (unsigned n = 1250; n <= 1258; ++n)
      if (n != 1252)
        t.push_back({n, {"CP" + std::to_string(n), "WINDOWS-" + std::to_string(n)}, {}});
    // Windows numbers the parts of ISO 8859 that it has 28590 + part: not 10, 11, 12, 14.
    for (const unsigned part : {1, 2, 3, 4, 5, 6, 7, 8, 9, 13, 15})
      t.push_back({28590 + part, {"ISO-8859-" + std::to_string(part)}, {}});
    return t;
  }();
  return table;
}

// A charset's name as iconv compares it: letters and digits only, in upper case.
std::string Normalized(std::string_view Name) {
  std::string out;
  for (const char c : Name)
    if (std::isalnum(static_cast<unsigned char>(c)))
      out += static_cast<char>(std::toupper(static_cast<unsigned char>(c)));
  return out;
}

const iconv_t kNoDescriptor = reinterpret_cast<iconv_t>(-1);  // what iconv_open gives on failure
constexpr const char* kUnicode = "UTF-32LE";  // one character, four bytes, no byte-order mark

}  // namespace

unsigned WindowsNumberOfCharset(std::string_view Charset) {
  const std::string name = Normalized(Charset);
  if (name.empty()) return 0;
  for (const WindowsCharset& page : Table()) {
    for (const auto* names : {&page.IconvNames, &page.AlsoNamed})
      for (const std::string& n : *names)
        if (Normalized(n) == name) return page.Number;
  }
  return 0;
}

std::vector<std::string> IconvNamesOf(unsigned Number) {
  for (const WindowsCharset& page : Table())
    if (page.Number == Number) return page.IconvNames;
  return {};
}

const std::vector<unsigned>& WindowsNumbers() {
  static const std::vector<unsigned> numbers = [] {
    std::vector<unsigned> n;
    for (const WindowsCharset& page : Table()) n.push_back(page.Number);
    std::sort(n.begin(), n.end());
    return n;
  }();
  return numbers;
}

std::unique_ptr<CharsetConverter> CharsetConverter::Open(const std::string& Charset) {
  const iconv_t to = iconv_open(kUnicode, Charset.c_str());
  if (to == kNoDescriptor) return nullptr;
  const iconv_t from = iconv_open(Charset.c_str(), kUnicode);
  if (from == kNoDescriptor) {
    iconv_close(to);
    return nullptr;
  }
  return std::unique_ptr<CharsetConverter>(new CharsetConverter(to, from));
}

CharsetConverter::~CharsetConverter() {
  iconv_close(toUnicode_);
  iconv_close(fromUnicode_);
}

CharsetConverter::Decoded CharsetConverter::Decode(const char* Bytes, std::size_t Length) const {
  std::lock_guard<std::mutex> hold(lock_);
  char unicode[16];
  char* in = const_cast<char*>(Bytes);
  std::size_t inLeft = Length;
  char* out = unicode;
  std::size_t outLeft = sizeof unicode;
  iconv(toUnicode_, nullptr, nullptr, nullptr, nullptr);  // from the initial state
  if (iconv(toUnicode_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1))
    return {errno == EINVAL ? Outcome::Incomplete : Outcome::Invalid, 0};
  // Some charsets (CP1255, CP1258) hold a letter back to join it with a following accent: the
  // flush gives it.
  if (iconv(toUnicode_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
    return {Outcome::Invalid, 0};
  if (out - unicode != 4) return {Outcome::Invalid, 0};
  const auto byte = [&](int k) { return static_cast<char32_t>(static_cast<unsigned char>(unicode[k])); };
  return {Outcome::Character, byte(0) | byte(1) << 8 | byte(2) << 16 | byte(3) << 24};
}

bool CharsetConverter::Encode(char32_t Character, std::string& Out) const {
  std::lock_guard<std::mutex> hold(lock_);
  char unicode[4];
  for (int k = 0; k < 4; ++k) unicode[k] = static_cast<char>((Character >> (8 * k)) & 0xFF);
  char bytes[16];
  char* in = unicode;
  std::size_t inLeft = sizeof unicode;
  char* out = bytes;
  std::size_t outLeft = sizeof bytes;
  iconv(fromUnicode_, nullptr, nullptr, nullptr, nullptr);
  if (iconv(fromUnicode_, &in, &inLeft, &out, &outLeft) == static_cast<std::size_t>(-1) ||
      iconv(fromUnicode_, nullptr, nullptr, &out, &outLeft) == static_cast<std::size_t>(-1))
    return false;
  assert(inLeft == 0);
  Out.append(bytes, static_cast<std::size_t>(out - bytes));
  return out != bytes;
}

}  // namespace platform::posix
