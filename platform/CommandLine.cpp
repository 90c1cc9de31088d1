// The one rule that splits a command line into arguments (CommandLine.h).
#include "platform/CommandLine.h"

#include "platform/CodePage.h"

namespace platform {

std::vector<std::string> SplitCommandLine(std::string_view Line) {
  // The line is stepped character by character in the system's code page, so the second byte of
  // a double-byte character is never taken for a quote or a separator.
  const CodePage& cp = CodePage::System();
  return SplitCommandLineOf(Line, [&cp](std::string_view text, std::size_t at) {
    return cp.CharLength(text, at);
  });
}

}  // namespace platform
