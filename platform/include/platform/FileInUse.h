// The exclusive open of a file for reading and writing, with no sharing, as the in-use test needs.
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
