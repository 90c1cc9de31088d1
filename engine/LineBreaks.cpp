// The line-break rule: count the line ends that are not CR LF yet, then widen the text in its
// own buffer from the end backwards.
#include "engine/LineBreaks.h"

#include <cstring>

#include "Kernels.h"

namespace engine {

std::string NormaliseLineBreaks(std::string text) {
  const void* nul = std::memchr(text.data(), '\0', text.size());
  if (nul) text.resize(static_cast<std::size_t>(static_cast<const char*>(nul) - text.data()));
  const std::size_t n = text.size();
  if (n == 0) return text;

  // Most texts have no line end other than CR LF, and are kept as they are.
  const detail::Kernels& kernels = detail::ActiveKernels();
  const std::size_t loneEnds = kernels.countLoneLineEnds(text.data(), n);
  const bool endsWithLineEnd = text[n - 1] == '\n' || text[n - 1] == '\r';
  const std::size_t finalSize = n + loneEnds + (endsWithLineEnd ? 0 : 2);
  if (finalSize == n) return text;

  // Every write lands behind the reading position, so no second copy of the text is needed;
  // once the two meet, the rest is in place.
  text.resize(finalSize);
  char* s = text.data();
  std::size_t read = n, write = finalSize;
  if (!endsWithLineEnd) {  // a last line without a line end is still a line
    s[--write] = '\n';
    s[--write] = '\r';
  }
  while (read < write) {
    const std::size_t lineEnd = kernels.lastLineBreakBefore(s, read);
    const bool firstLine = lineEnd == SIZE_MAX;
    const std::size_t lineStart = firstLine ? 0 : lineEnd + 1;
    write -= read - lineStart;
    std::memmove(s + write, s + lineStart, read - lineStart);
    read = lineStart;
    if (firstLine) break;
    // LF after CR is one line end; any other CR or LF is one of its own.
    read = s[lineEnd] == '\n' && lineEnd > 0 && s[lineEnd - 1] == '\r' ? lineEnd - 1 : lineEnd;
    s[--write] = '\n';
    s[--write] = '\r';
  }
  return text;
}

}  // namespace engine
