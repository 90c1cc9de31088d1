#include "platform/CommandLine.h"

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
        while (p < n && Line[p] != '"') arg += Line[p++];
        if (p < n) ++p;  // the closing quote
      } else {
        arg += Line[p++];
      }
    }
    args.push_back(std::move(arg));
  }
  return args;
}

}  // namespace platform
