// The window's rules over a text held whole, as the run applied them before its text streamed:
// the reference the streamed window is compared with.
#pragma once

#include <string>

#include "scrub/Prompt.h"
#include "scrub/RunData.h"

namespace reference {

std::string CutWindow(std::string InputText, const RunOptions& Options, RunStatus& Status,
                      Prompt& Asked);

}  // namespace reference
