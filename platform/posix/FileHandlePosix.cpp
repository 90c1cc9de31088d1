// The file handle on Linux: a file descriptor, and its close (FileHandle.h).
#include <cerrno>

#include "platform/FileHandle.h"
#include "platform/posix/SystemCalls.h"

namespace platform {

int FileHandle::Close() {
  if (!IsValid()) return 0;
  const int rc = posix::Close(static_cast<int>(handle_));
  handle_ = kNone;
  return rc == 0 ? 0 : errno;
}

}  // namespace platform
