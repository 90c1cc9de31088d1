// The line-break rule of the program's texts in one pass over one buffer: a line ends at CR LF,
// at a lone CR or at a lone LF (LF followed by CR is two line ends); a last line without a line
// end is still a line; nothing after the first NUL is taken.
#pragma once

#include <string>

namespace engine {

// The text with every line followed by CR LF. A text that is already so is returned as it is;
// otherwise it is widened in its own buffer.
std::string NormaliseLineBreaks(std::string text);

}  // namespace engine
