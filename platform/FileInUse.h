// The exclusive open of a file for reading and writing, with no sharing, as the in-use test needs.
#pragma once

#include <string>

namespace platform {

// An exclusive handle on an existing file; invalid when the file could not be opened so.
class ExclusiveHandle {
 public:
  ExclusiveHandle() = default;
  explicit ExclusiveHandle(int fd) : fd_(fd) {}
  ExclusiveHandle(ExclusiveHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ExclusiveHandle& operator=(ExclusiveHandle&&) = delete;
  ~ExclusiveHandle() { CloseHandle(); }

  bool IsValid() const { return fd_ >= 0; }
  void CloseHandle();

 private:
  int fd_ = -1;
};

// Opens an existing file for reading and writing with no sharing. Invalid when the file cannot
// be opened for reading and writing, or when another process has it open or holds a lock on it
// (this system has no share modes, so other holders are looked for instead).
ExclusiveHandle CreateFileExclusive(const std::string& FileName);

}  // namespace platform
