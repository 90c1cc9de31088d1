// The model's reading of the command string: elements cut at "|", pairs cut at "=", and each
// side of a pair expanded code by code, with the options it sets.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "tests/model/RunState.h"

namespace model {

// s cut at each separator that stands on a character of its own, left to right; a separator
// at the very end gives no empty last element.
std::vector<std::string> Explode(char separator, std::string_view s, Page page);

// Fills the pair table from state.run.command and sets the options; raises NotAnInteger.
void ReadCommandString(RunState& state);

}  // namespace model
