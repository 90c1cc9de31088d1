// Ids of the resources the Windows program is built with (app/windows/Quillomar.rc.in) that
// the Win32 desktop loads. Plain #defines: the resource compiler reads this file too.
#pragma once

// The lowest icon id: the one Explorer and the taskbar take for the program file.
#define QUILLOMAR_ICON_ID 1
