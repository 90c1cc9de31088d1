// What the process needs from the system before a run starts, and the one way it talks to a
// user who asked it something instead of starting a run.
#pragma once

#include <string>

namespace platform {

// A run must never end for a reason that is no reason to stop it: a standard error or output
// whose reader has gone, or a file-size limit (the write then fails and is reported).
void PrepareProcess();

// Shows Text (lines ending in "\n") to the user who started the program: on standard output;
// on Windows, where the program has no console of its own, on the console it was started from
// (or the file or pipe its output goes to), and in a message box when there is neither.
// Raises std::runtime_error, with the system's reason, when standard output did not take it.
void ShowInformation(const std::string& Text);

}  // namespace platform
