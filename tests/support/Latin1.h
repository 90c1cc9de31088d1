// The fixed cases' bytes as UTF-16, for the library's UTF-16 entry: bytes of Windows-1252
// outside 0x80-0x9F are the Unicode characters of the same number.
#pragma once

#include <optional>
#include <string>

// Nullopt when the bytes hold one of 0x80-0x9F, whose characters differ from their numbers.
inline std::optional<std::u16string> Latin1(const std::string& bytes) {
  std::u16string wide;
  for (const unsigned char b : bytes) {
    if (b >= 0x80 && b <= 0x9F) return std::nullopt;
    wide += static_cast<char16_t>(b);
  }
  return wide;
}
