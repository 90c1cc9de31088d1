// Every file-system call of the Windows side, wide and on the \\?\ form of its path
// (SystemCalls.h).
#include "platform/win32/SystemCalls.h"

#include "win32/Win32.h"

namespace platform::win32 {
namespace {

FaultHook faultHook = nullptr;

// True when the test build's hook says this call fails; the call's reason is then set.
bool Injected(const char* call) {
  if (!faultHook) return false;
  // The hook's answer is itself the error code: 5 makes the call fail with last error 5, 0 lets it
  // go ahead.
  const DWORD error = faultHook(call);
  if (error == 0) return false;
  ::SetLastError(error);
  return true;
}

}  // namespace

void SetFaultHook(FaultHook hook) { faultHook = hook; }

HANDLE Create(const std::string& path, DWORD access, DWORD share, DWORD disposition,
              DWORD flags) {
  if (Injected("CreateFileW")) return INVALID_HANDLE_VALUE;
  return ::CreateFileW(SystemPath(path).c_str(), access, share, nullptr, disposition, flags,
                       nullptr);
}

// At end of file this succeeds with a count of 0. An injected failure leaves the buffer and *read
// untouched.
BOOL Read(HANDLE file, void* buffer, DWORD count, DWORD* read) {
  if (Injected("ReadFile")) return FALSE;
  return ::ReadFile(file, buffer, count, read, nullptr);
}

BOOL Write(HANDLE file, const void* buffer, DWORD count, DWORD* written) {
  if (Injected("WriteFile")) return FALSE;
  return ::WriteFile(file, buffer, count, written, nullptr);
}

BOOL Close(HANDLE file) {
  if (Injected("CloseHandle")) {
    // The handle is really closed even when failure is reported, so an injected failure leaks
    // nothing. CloseHandle may change the last error, hence the save and restore.
    const DWORD error = ::GetLastError();
    ::CloseHandle(file);
    ::SetLastError(error);
    return FALSE;
  }
  return ::CloseHandle(file);
}

BOOL SetPointer(HANDLE file, LONGLONG offset) {
  if (Injected("SetFilePointerEx")) return FALSE;
  LARGE_INTEGER distance{};
  // Counted from the start of the file, whatever the current position.
  distance.QuadPart = offset;
  return ::SetFilePointerEx(file, distance, nullptr, FILE_BEGIN);
}

// Cuts or extends the file at its current position, so SetPointer comes first.
BOOL SetEnd(HANDLE file) {
  if (Injected("SetEndOfFile")) return FALSE;
  return ::SetEndOfFile(file);
}

BOOL Size(HANDLE file, LARGE_INTEGER* size) {
  if (Injected("GetFileSizeEx")) return FALSE;
  return ::GetFileSizeEx(file, size);
}

DWORD Type(HANDLE file) {
  // The system also returns this value for a type it doesn't know; the nonzero last error marks
  // the failure.
  if (Injected("GetFileType")) return FILE_TYPE_UNKNOWN;
  return ::GetFileType(file);
}

DWORD Attributes(const std::string& path) {
  if (Injected("GetFileAttributesW")) return INVALID_FILE_ATTRIBUTES;
  return ::GetFileAttributesW(SystemPath(path).c_str());
}

BOOL SetHandleAttributes(HANDLE file, DWORD attributes) {
  if (Injected("SetFileInformationByHandle")) return FALSE;
  FILE_BASIC_INFO info{};  // times of 0 are left as they are
  info.FileAttributes = attributes;
  return ::SetFileInformationByHandle(file, FileBasicInfo, &info, sizeof info);
}

BOOL Move(const std::string& from, const std::string& to, DWORD flags) {
  if (Injected("MoveFileExW")) return FALSE;
  return ::MoveFileExW(SystemPath(from).c_str(), SystemPath(to).c_str(), flags);
}

BOOL Delete(const std::string& path) {
  if (Injected("DeleteFileW")) return FALSE;
  return ::DeleteFileW(SystemPath(path).c_str());
}

HANDLE FindFirst(const std::string& pattern, WIN32_FIND_DATAW* found) {
  if (Injected("FindFirstFileW")) return INVALID_HANDLE_VALUE;
  return ::FindFirstFileW(SystemPath(pattern).c_str(), found);
}

BOOL FindNext(HANDLE search, WIN32_FIND_DATAW* found) {
  if (Injected("FindNextFileW")) return FALSE;
  return ::FindNextFileW(search, found);
}

// Search handles from FindFirst end here, not in Close. No hook is asked.
void FindEnd(HANDLE search) { ::FindClose(search); }

}  // namespace platform::win32
