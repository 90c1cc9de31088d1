// What every Windows side of the platform shares: the Win32 API itself, text between the
// program's bytes (the ANSI code page) and the API's UTF-16, file names between the program's
// UTF-8 and the API's UTF-16, and the system's reason for an error.
//
// Text and names are kept apart on purpose: a text is bytes in the ANSI code page, as callers
// write it, while a file name may hold any character, so the program holds names as UTF-8 and
// gives them to the wide API; a name is turned into the code page only to be shown (ShownPath).
#pragma once

#include <windows.h>

// The platform has routines of these names; the API's macros for its A and W functions would
// rename them. Only the explicit A and W functions are called.
#undef GetModuleFileName

#include <string>

namespace platform::win32 {

// The program's bytes, read in the ANSI code page, as UTF-16 for the wide API.
std::wstring Widen(const std::string& Text);

// A file name as the program holds it (UTF-8) for the wide API, and back.
std::wstring WideName(const std::string& Name);
std::string Utf8Name(const std::wstring& Name);

// The name the wide file calls are given for Path: an absolute path in the \\?\ form, where
// neither the 260-character limit nor the rewriting of the name applies (X:\... becomes
// \\?\X:\..., \\server\share\... becomes \\?\UNC\server\share\...). Path is first made whole
// the way the system reads a plain path (the current folder for a relative one, / for \, . and
// .. taken out), so that both forms name the same file. A path already in the form \\?\ or
// \\.\ (a device) is given as it is.
std::wstring SystemPath(const std::string& Path);

// Path without the \\?\ (or \\?\UNC\) prefix the system puts on some names it reports.
std::string WithoutLongPathPrefix(const std::string& Path);

// The system's own text for an error code, on one line without the line end; "Error N" when
// the system has none.
std::string SystemErrorText(DWORD Code);

// As platform::FileErrorMessage, with the reason the system gives for a Win32 error code; the
// path as a person reads it (ShownPath).
std::string FileErrorMessage(const std::string& Action, const std::string& Path, DWORD Code);

}  // namespace platform::win32
