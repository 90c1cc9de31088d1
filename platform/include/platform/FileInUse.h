// The in-use test: whether another process holds a file, by the exclusive open of it for reading
// and writing, with no sharing.
#pragma once

#include <string>

namespace platform {

// True when the file exists and cannot be opened exclusively for reading and writing, with no
// sharing: another process has it open or holds a lock on it, or it may not be written. A file
// that does not exist is not in use.
bool FileInUse(const std::string& FileName);

}  // namespace platform
