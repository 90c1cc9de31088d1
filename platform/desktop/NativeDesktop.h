// The system's own desktop, drawn where a user can see it: Qt on Linux (when the program is built
// with it and a display can be opened), the Win32 API on Windows. Each system's side defines it.
#pragma once

#include <memory>

#include "platform/desktop/Desktop.h"

namespace platform {

// nullptr when there is no such desktop here: the run then goes headless.
std::unique_ptr<Desktop> TryCreateNativeDesktop(int& argc, char** argv);

}  // namespace platform
