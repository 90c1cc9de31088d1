// An open file of the Linux side: closed when it goes out of scope, or earlier by Close, which
// says whether the close succeeded (a write error can surface only there).
#pragma once

#include <cerrno>

#include "platform/posix/SystemCalls.h"

namespace platform::posix {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd = -1) : fd_(fd) {}
  FileDescriptor(FileDescriptor&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  FileDescriptor& operator=(FileDescriptor&& other) noexcept {
    if (this != &other) {
      if (fd_ >= 0) posix::Close(fd_);
      fd_ = other.fd_;
      other.fd_ = -1;
    }
    return *this;
  }
  ~FileDescriptor() {
    if (fd_ >= 0) posix::Close(fd_);
  }

  bool IsValid() const { return fd_ >= 0; }
  int get() const { return fd_; }
  // 0, or the errno of a failed close. The descriptor is gone either way.
  int Close() {
    const int rc = posix::Close(fd_);
    fd_ = -1;
    return rc == 0 ? 0 : errno;
  }

 private:
  int fd_;
};

}  // namespace platform::posix
