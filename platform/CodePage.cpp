#include "platform/CodePage.h"

namespace platform {
namespace {

std::array<std::uint8_t, 256> Windows1252UpperTable() {
  std::array<std::uint8_t, 256> t{};
  for (int c = 0; c < 256; ++c) t[c] = static_cast<std::uint8_t>(c);
  for (int c = 'a'; c <= 'z'; ++c) t[c] = static_cast<std::uint8_t>(c - 0x20);
  t[0x9A] = 0x8A;  // s caron
  t[0x9C] = 0x8C;  // oe ligature
  t[0x9E] = 0x8E;  // z caron
  t[0xFF] = 0x9F;  // y diaeresis
  // a grave .. thorn, except the division sign; sharp s (0xDF) has no single upper case.
  for (int c = 0xE0; c <= 0xFE; ++c)
    if (c != 0xF7) t[c] = static_cast<std::uint8_t>(c - 0x20);
  return t;
}

}  // namespace

const CodePage& CodePage::Windows1252() {
  static const CodePage page("Windows-1252", Windows1252UpperTable());
  return page;
}

const CodePage& CodePage::System() { return Windows1252(); }

std::string CodePage::UpperCase(std::string_view s) const {
  std::string result(s);
  for (char& c : result) c = static_cast<char>(upper_[static_cast<std::uint8_t>(c)]);
  return result;
}

}  // namespace platform
