// The command that starts a Windows program under Wine with the loader of its own bitness:
// scripts/lib/wine-start.sh, the one place where the tests and the scripts choose it. program
// is a file, or the name of one of Wine's own programs (cmd, cscript, reg). The script takes
// the started process's place, so its id is the program's.
#pragma once

#include <string>
#include <vector>

inline std::vector<std::string> WineCommand(const std::string& program,
                                            const std::vector<std::string>& arguments = {}) {
  std::vector<std::string> command = {"bash", QUILLOMAR_WINE_START, program};
  command.insert(command.end(), arguments.begin(), arguments.end());
  return command;
}
