// The platform's errors and their messages: the file or value and the system's reason.
#include "platform/Exceptions.h"

#include <cstring>

#include "platform/FileRoutines.h"

namespace platform {
namespace {

// The shared opening ends in a full stop and a space, so callers append the reason directly:
// Cannot read file "a.txt". It is read-only
std::string CannotDo(const std::string& action, const std::string& path) {
  return "Cannot " + action + " file \"" + ShownPath(path) + "\". ";
}

}  // namespace

// errnum must be a C errno value, which strerror words, not a Windows GetLastError code.
std::string FileErrorMessage(const std::string& action, const std::string& path, int errnum) {
  return CannotDo(action, path) + std::strerror(errnum);
}

// whatItIs lands mid-sentence, so it brings its own article: "a folder" gives "It is a folder, not
// a regular file".
std::string NotRegularFileMessage(const std::string& action, const std::string& path,
                                  const std::string& whatItIs) {
  return CannotDo(action, path) + "It is " + whatItIs + ", not a regular file";
}

std::string ReadOnlyFileMessage(const std::string& action, const std::string& path) {
  return CannotDo(action, path) + "It is read-only";
}

std::string ChangedFileMessage(const std::string& path) {
  return CannotDo("read", path) +
         "It changed while it was read: write it whole before the run starts and leave it "
         "until the run has ended";
}

}  // namespace platform
