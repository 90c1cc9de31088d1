// What the process needs from the system before a run starts.
#pragma once

namespace platform {

// A run must never end for a reason that is no reason to stop it: a standard error or output
// whose reader has gone, or a file-size limit (the write then fails and is reported).
void PrepareProcess();

}  // namespace platform
