// An open file of either system, closed when it goes out of scope, or earlier by Close, which
// says whether the close succeeded (a write error can surface only there). The one file-handle
// class of the program: a file descriptor on Linux, a HANDLE on Windows, both held as a number.
#pragma once

#include <cstdint>

namespace platform {

class FileHandle {
 public:
  using Native = std::intptr_t;
  // No file: -1 is no descriptor on Linux and INVALID_HANDLE_VALUE on Windows.
  static constexpr Native kNone = -1;

  explicit FileHandle(Native handle = kNone) : handle_(handle) {}
  FileHandle(FileHandle&& other) noexcept : handle_(other.handle_) { other.handle_ = kNone; }
  FileHandle& operator=(FileHandle&& other) noexcept {
    if (this != &other) {
      Close();
      handle_ = other.handle_;
      other.handle_ = kNone;
    }
    return *this;
  }
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() { Close(); }

  bool IsValid() const { return handle_ != kNone; }
  Native get() const { return handle_; }
  // 0, or the system's error code (errno, GetLastError) of a failed close. The handle is gone
  // either way; closing no file does nothing.
  int Close();

 private:
  Native handle_;
};

}  // namespace platform
