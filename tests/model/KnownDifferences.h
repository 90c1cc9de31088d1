// Runs on which the program is known to break its rules while the model keeps them, each left
// out of the random comparisons by a narrow test of its own until the program is fixed. Every
// entry names its fault and its smallest run; remove it together with the fix.
#pragma once

#include <string>
#include <string_view>

#include "tests/model/Model.h"

namespace model::known {

inline bool HasByteIn(std::string_view s, unsigned low, unsigned high) {
  for (unsigned char c : s)
    if (c >= low && c <= high) return true;
  return false;
}

// Big5, replacements without case: two different bytes that form no character there (0x81 to
// 0xA0 and 0xFA to 0xFF standing alone) are taken for the same letter, though each should match
// only itself. Smallest run: text "\x81", command "::RCS=F|\xFF=X" gives "X" for "\x81".
inline bool Big5UnreadBytesMatchEachOther(const Run& run) {
  if (run.page != Page::Big5) return false;
  std::string lower;
  for (char c : run.command) lower += static_cast<char>(c >= 'A' && c <= 'Z' ? c + 0x20 : c);
  const bool withoutCase = lower.find("::rc") != std::string::npos;
  auto unread = [](std::string_view s) { return HasByteIn(s, 0x81, 0xA0) || HasByteIn(s, 0xFA, 0xFF); };
  bool numberCode = false;  // "::" and a digit: a code that can make any byte
  for (std::size_t at = run.command.find("::"); at != std::string::npos; at = run.command.find("::", at + 1))
    numberCode = numberCode || (at + 2 < run.command.size() && run.command[at + 2] >= '0' && run.command[at + 2] <= '9');
  // The pattern must hold such a byte, and only the command string can give it one; the text's
  // byte may come from the input or from an earlier pair.
  return withoutCase && (unread(run.command) || numberCode);
}

// A ::CNT or ::STP value (or a number code) that cannot be read is reported "exactly as written",
// but the program writes each CR and LF in it as a space. Smallest run: command
// "::CNT=a\nb" gives the status line "'a b' is not a valid integer value".
inline bool UnreadNumberWithLineBreakIsMadeOneLine(const Outcome& expected) {
  constexpr std::string_view kTail = "' is not a valid integer value";
  if (expected.status.size() != 2) return false;
  const std::string& line = expected.status[1];
  return line.size() > kTail.size() && line.compare(line.size() - kTail.size(), kTail.size(), kTail) == 0 &&
         line.find_first_of("\r\n") != std::string::npos;
}

}  // namespace model::known

namespace model {

inline bool KnownProgramFault(const Run& run, const Outcome& expected) {
  return known::Big5UnreadBytesMatchEachOther(run) ||
         known::UnreadNumberWithLineBreakIsMadeOneLine(expected);
}

}  // namespace model
