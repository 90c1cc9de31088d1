#include "platform/CommandLine.h"

#include "platform/CodePage.h"

namespace platform {
namespace {

bool IsSeparator(char c) {
  const auto code = static_cast<unsigned char>(c);
  return code >= 1 && code <= 32;
}

}  // namespace

std::vector<std::string> SplitCommandLine(std::string_view Line) {
  // The line ends at its first NUL, as a C string would.
  Line = Line.substr(0, Line.find('\0'));
  // The line is stepped character by character in the system's code page, so the second byte of
  // a double-byte character is never taken for a quote or a separator.
  const CodePage& cp = CodePage::System();
  const auto takeCharacter = [&](std::string& arg, std::size_t& at) {
    const std::size_t length = cp.CharLength(Line, at);
    arg.append(Line.substr(at, length));
    at += length;
  };
  std::vector<std::string> args;
  std::size_t p = 0;
  const std::size_t n = Line.size();
  for (;;) {
    for (;;) {
      while (p < n && IsSeparator(Line[p])) ++p;
      // A pair of double quotes standing before an argument is passed over.
      if (p + 1 < n && Line[p] == '"' && Line[p + 1] == '"')
        p += 2;
      else
        break;
    }
    if (p >= n) break;
    std::string arg;
    while (p < n && !IsSeparator(Line[p])) {
      if (Line[p] == '"') {
        ++p;
        while (p < n && Line[p] != '"') takeCharacter(arg, p);
        if (p < n) ++p;  // the closing quote
      } else {
        takeCharacter(arg, p);
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace platform
