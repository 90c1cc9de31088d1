// The exclusive open of a file for reading and writing, with no sharing, as the in-use test needs.
#pragma once

#include <cstdint>
#include <string>

namespace platform {

// An exclusive handle on an existing file; invalid when the file could not be opened so.
class ExclusiveHandle {
 public:
  // A file descriptor; on Windows the value of a HANDLE. -1 is no file on both.
#ifdef _WIN32
  using Native = std::intptr_t;
#else
  using Native = int;
#endif

  ExclusiveHandle() = default;
  explicit ExclusiveHandle(Native fd) : fd_(fd) {}
  ExclusiveHandle(ExclusiveHandle&& other) noexcept : fd_(other.fd_) { other.fd_ = -1; }
  ExclusiveHandle& operator=(ExclusiveHandle&&) = delete;
  ~ExclusiveHandle() { CloseHandle(); }

  bool IsValid() const { return fd_ >= 0; }
  void CloseHandle();

 private:
  Native fd_ = -1;
};

// Opens an existing file for reading and writing with no sharing. Invalid when the file cannot
// be opened for reading and writing, or when another process has it open or holds a lock on it.
// Windows refuses such an open itself (share mode 0); Linux has no share modes, so other holders
// are looked for instead.
ExclusiveHandle CreateFileExclusive(const std::string& FileName);

}  // namespace platform
