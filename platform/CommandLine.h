// Splitting a whole command line into arguments, by the rule the program's callers quote for:
// characters 1 to 32 separate arguments, double quotes group, there is no escape character, and
// a pair of double quotes standing alone is no argument at all. The line is read in characters
// of the system's code page: a double-byte character is never split.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace platform {

std::vector<std::string> SplitCommandLine(std::string_view Line);

}  // namespace platform
