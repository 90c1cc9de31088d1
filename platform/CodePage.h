// The system's 8-bit code page, as far as the string routines need it: the upper-case form of
// each byte, used when a replacement ignores case.
#pragma once

#include <array>
#include <cstdint>
#include <string>

namespace platform {

class CodePage {
 public:
  // Windows-1252: the code page most users of the program's callers have.
  static const CodePage& Windows1252();

  // The code page in force for this process.
  static const CodePage& System();

  std::uint8_t Upper(std::uint8_t c) const { return upper_[c]; }
  std::string UpperCase(std::string_view s) const;
  const std::string& Name() const { return name_; }

 private:
  CodePage(std::string name, std::array<std::uint8_t, 256> upper)
      : name_(std::move(name)), upper_(upper) {}
  std::string name_;
  std::array<std::uint8_t, 256> upper_;
};

}  // namespace platform
