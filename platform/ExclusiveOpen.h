// The exclusive open that the in-use test (FileInUse.h) stands on, each system's own.
#pragma once

#include <string>

#include "platform/FileHandle.h"

namespace platform {

// Opens an existing file for reading and writing with no sharing; no file (an invalid handle)
// when the file cannot be opened for reading and writing, or when another process has it open
// or holds a lock on it. Windows refuses such an open itself (share mode 0); Linux has no share
// modes, so other holders are looked for instead.
FileHandle CreateFileExclusive(const std::string& FileName);

}  // namespace platform
