// The Windows sides of the file routines: the program's own path and file
// existence, all through the ANSI Win32 API.
#include "platform/Exceptions.h"
#include "platform/FileRoutines.h"
#include "platform/win32/Win32.h"

namespace platform {

std::string SystemModuleFileName() {
  std::string path(MAX_PATH, '\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameA(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A path that filled the buffer may have been cut short: try again with more room.
    if (n < path.size()) {
      path.resize(n);
      return path;
    }
    path.resize(path.size() * 2);
  }
}

bool FileExists(const std::string& FileName) {
  if (FileName.empty()) return false;
  const DWORD attributes = ::GetFileAttributesA(FileName.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

}  // namespace platform
