#include "platform/FileIO.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "platform/Exceptions.h"
#include "platform/LargeText.h"

namespace platform {
namespace {

class FileDescriptor {
 public:
  explicit FileDescriptor(int fd) : fd_(fd) {}
  FileDescriptor(const FileDescriptor&) = delete;
  FileDescriptor& operator=(const FileDescriptor&) = delete;
  ~FileDescriptor() {
    if (fd_ >= 0) ::close(fd_);
  }
  int get() const { return fd_; }
  // Closes now and reports whether the close succeeded (a write error can surface here).
  int Close() {
    const int rc = ::close(fd_);
    fd_ = -1;
    return rc;
  }

 private:
  int fd_;
};

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw EInOutError(FileErrorMessage("open", path, errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw EInOutError(FileErrorMessage("read", path, errno));
  if (S_ISDIR(st.st_mode)) throw EInOutError(FileErrorMessage("read", path, EISDIR));
  // Read straight into the result: one copy of the text in memory, not two.
  std::string data;
  std::size_t size = 0;
  // Room for the line ends that loading may add, so that they fit without a second buffer.
  const std::size_t expected = st.st_size > 0 ? static_cast<std::size_t>(st.st_size) : 1 << 16;
  ReserveLargeText(data, expected + expected / 16 + 64);
  data.resize(expected);
  for (;;) {
    char* into = data.data() + size;
    std::size_t room = data.size() - size;
    char probe[4096];
    if (room == 0) {  // the expected size is read: anything more means the file grew meanwhile
      into = probe;
      room = sizeof probe;
    }
    const ssize_t n = ::read(fd.get(), into, room);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EInOutError(FileErrorMessage("read", path, errno));
    }
    if (n == 0) break;
    if (into == probe) {
      data.resize(size);
      data.append(probe, static_cast<std::size_t>(n));
      data.resize(data.size() * 2);
    }
    size += static_cast<std::size_t>(n);
  }
  data.resize(size);
  return data;
}

void WriteWholeFile(const std::string& path, std::string_view data) {
  // The old contents are written over and the file then cut to its new length, rather than
  // emptied first: ext4 flushes a file that was emptied and rewritten when it is closed, a wait
  // for the disk that nobody asked for. The bytes that end up in the file are the same.
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_CLOEXEC, 0666));
  if (fd.get() < 0) throw EInOutError(FileErrorMessage("create", path, errno));
  std::size_t written = 0;
  while (written < data.size()) {
    const ssize_t n = ::write(fd.get(), data.data() + written, data.size() - written);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EInOutError(FileErrorMessage("write", path, errno));
    }
    written += static_cast<std::size_t>(n);
  }
  struct stat st {};
  if (::fstat(fd.get(), &st) == 0 && S_ISREG(st.st_mode) &&
      st.st_size != static_cast<off_t>(written) &&
      ::ftruncate(fd.get(), static_cast<off_t>(written)) != 0)
    throw EInOutError(FileErrorMessage("write", path, errno));
  if (fd.Close() != 0) throw EInOutError(FileErrorMessage("write", path, errno));
}

}  // namespace platform
