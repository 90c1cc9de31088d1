// What the program says, instead of running, to a user who asks it how it is used or which
// version it is: the usual ways of asking, as argument 1.
#pragma once

#include <optional>
#include <string>

namespace app {

// The text for "--help", "-h", "/?" (usage) or "--version" as the program's argument 1; nothing
// for any other argument, which is a command string as always.
std::optional<std::string> InformationAskedFor(const std::string& argument1);

}  // namespace app
