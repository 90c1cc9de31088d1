// What every Windows side of the platform shares: the Win32 API itself, text between the
// program's bytes (the ANSI code page) and the API's UTF-16, and the system's reason for an error.
#pragma once

#include <windows.h>

// The platform has a routine of this name; the API's macros for its A and W functions would
// rename it. Only the explicit A and W functions are called.
#undef GetModuleFileName

#include <string>

namespace platform::win32 {

// The program's bytes, read in the ANSI code page, as UTF-16 for the wide API.
std::wstring Widen(const std::string& Text);

// The system's own text for an error code, on one line without the line end; "Error N" when
// the system has none.
std::string SystemErrorText(DWORD Code);

// As platform::FileErrorMessage, with the reason the system gives for a Win32 error code.
std::string FileErrorMessage(const std::string& Action, const std::string& Path, DWORD Code);

}  // namespace platform::win32
