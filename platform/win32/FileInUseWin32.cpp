// The in-use test's exclusive open on Windows: the system's share modes do the work. A file
// another process holds without sharing (or that is read-only, or not ours to write) cannot be
// opened so.
#include "ExclusiveOpen.h"

#include "platform/win32/SystemCalls.h"

namespace platform {

FileHandle CreateFileExclusive(const std::string& FileName) {
  const HANDLE handle = win32::Create(FileName, GENERIC_READ | GENERIC_WRITE, 0, OPEN_EXISTING,
                                      FILE_ATTRIBUTE_NORMAL);
  return FileHandle(reinterpret_cast<FileHandle::Native>(handle));
}

}  // namespace platform
