// The in-use test over the exclusive open each system gives (FileInUse.h).
#include "platform/FileInUse.h"

#include "ExclusiveOpen.h"
#include "platform/FileRoutines.h"

namespace platform {

bool FileInUse(const std::string& FileName) {
  if (!FileExists(FileName)) return false;
  FileHandle handle = CreateFileExclusive(FileName);
  if (!handle.IsValid()) return true;
  handle.Close();
  return false;
}

}  // namespace platform
