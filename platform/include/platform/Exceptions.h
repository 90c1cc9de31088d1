// Errors the platform raises. Each carries a message a user can act on: which file or value,
// and the system's reason.
#pragma once

#include <stdexcept>
#include <string>

namespace platform {

class Exception : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// A file could not be opened, created, read, written or closed.
class EInOutError : public Exception {
 public:
  using Exception::Exception;
};

// A text could not be converted to a number.
class EConvertError : public Exception {
 public:
  using Exception::Exception;
};

// The messages name the file as a person reads it (ShownPath).

// The message for a failed file operation: what was done, on which file, and why.
std::string FileErrorMessage(const std::string& action, const std::string& path, int errnum);

// The message for a file that is something else: "It is a folder, not a regular file".
std::string NotRegularFileMessage(const std::string& action, const std::string& path,
                                  const std::string& whatItIs);

// The message for a file the user may not write: "It is read-only".
std::string ReadOnlyFileMessage(const std::string& action, const std::string& path);
// A file that another process wrote, or put another file in the place of, while it was read.
std::string ChangedFileMessage(const std::string& path);

}  // namespace platform
