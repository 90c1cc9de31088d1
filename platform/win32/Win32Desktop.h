// The desktop on Windows, drawn with the Win32 API alone (no toolkit): the form as a layered,
// topmost window with its label, error boxes built as in-memory dialogs so that any set of
// buttons, their mnemonics and the answers to Enter and Escape are ours, the application's
// standard error box, the beep and one message timer. Win32 types stay in the source file.
#pragma once

#include <memory>

#include "platform/Desktop.h"

namespace platform {

// The Windows desktop when this process can show windows to a user; nullptr otherwise (a window
// station nobody sees, as a service has, or no window can be made, as under Wine without an X
// display), where a box would wait for ever: the run is then headless.
std::unique_ptr<Desktop> TryCreateWin32Desktop();

}  // namespace platform
