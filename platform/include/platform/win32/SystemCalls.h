// The file-system calls the program makes on Windows, in one place. Each one that names a file
// takes the name as the program holds it (UTF-8) and makes the wide call on its \\?\ form
// (win32::SystemPath), so that any character and any length of path is taken. Failures are
// reported as the API reports them: the failure value, with the reason in GetLastError.
//
// A build made for tests can stand a fault hook here that makes any one of these calls fail (or
// ends the process there), to show that a run survives every failure in turn. The shipped
// program never sets one.
#pragma once

// The API's own types only: what the platform's Windows side shares beyond them (win32/Win32.h)
// is its own.
#include <windows.h>

#include <string>

namespace platform::win32 {

// CreateFileW, with no security attributes and no template.
HANDLE Create(const std::string& path, DWORD access, DWORD share, DWORD disposition, DWORD flags);
BOOL Read(HANDLE file, void* buffer, DWORD count, DWORD* read);
BOOL Write(HANDLE file, const void* buffer, DWORD count, DWORD* written);
// The handle is released even when the close reports an error.
BOOL Close(HANDLE file);
BOOL SetPointer(HANDLE file, LONGLONG offset);  // from the file's start
BOOL SetEnd(HANDLE file);                       // SetEndOfFile: the file ends at the pointer
BOOL Size(HANDLE file, LARGE_INTEGER* size);
// GetFileType; FILE_TYPE_UNKNOWN with a reason in GetLastError when it fails.
DWORD Type(HANDLE file);
// GetFileAttributesW; INVALID_FILE_ATTRIBUTES when it fails.
DWORD Attributes(const std::string& path);
// The attributes of an open file, through SetFileInformationByHandle (its times unchanged).
BOOL SetHandleAttributes(HANDLE file, DWORD attributes);
BOOL Move(const std::string& from, const std::string& to, DWORD flags);  // MoveFileExW
BOOL Delete(const std::string& path);
// FindFirstFileW on a pattern (wildcards in its last part), FindNextFileW, and FindClose, which
// ends a search and is never failed.
HANDLE FindFirst(const std::string& pattern, WIN32_FIND_DATAW* found);
BOOL FindNext(HANDLE search, WIN32_FIND_DATAW* found);
void FindEnd(HANDLE search);

// Called before each call above with its name; a nonzero result is the Win32 error code the
// call fails with, and the call is not made (a close still releases its handle).
using FaultHook = DWORD (*)(const char* call);
void SetFaultHook(FaultHook hook);

}  // namespace platform::win32
