// The file handle on Windows: a HANDLE, and its close (FileHandle.h).
#include "platform/FileHandle.h"

#include "platform/win32/SystemCalls.h"

namespace platform {

int FileHandle::Close() {
  if (!IsValid()) return 0;
  const bool closed = win32::Close(reinterpret_cast<HANDLE>(handle_)) != 0;
  // Forgotten even when closing failed, so a second Close does not retry it.
  handle_ = kNone;
  return closed ? 0 : static_cast<int>(::GetLastError());
}

}  // namespace platform
