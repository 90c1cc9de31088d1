// The desktop on Windows, drawn with the Win32 API alone (no toolkit): the form as a layered,
// topmost window with its label, error boxes built as in-memory dialogs so that they follow the
// rules every desktop draws from (desktop/BoxRules.h) whatever the button set, the application's
// standard error box, the beep and one message timer. Win32 types stay in the source file.
#pragma once

#include <memory>

#include "platform/desktop/Desktop.h"

namespace platform {

// The Windows desktop when this process can show windows to a user; nullptr otherwise (a window
// station nobody sees, as a service has, or no window can be made, as under Wine without an X
// display), where a box would wait for ever: the run is then headless.
std::unique_ptr<Desktop> TryCreateWin32Desktop();

}  // namespace platform
