#include "platform/StringList.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

#include "platform/Exceptions.h"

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

std::string ReadWholeFile(const std::string& path) {
  FileDescriptor fd(::open(path.c_str(), O_RDONLY | O_CLOEXEC));
  if (fd.get() < 0) throw EInOutError(FileErrorMessage("open", path, errno));
  struct stat st {};
  if (::fstat(fd.get(), &st) != 0) throw EInOutError(FileErrorMessage("read", path, errno));
  if (S_ISDIR(st.st_mode)) throw EInOutError(FileErrorMessage("read", path, EISDIR));
  std::string data;
  if (st.st_size > 0) data.reserve(static_cast<std::size_t>(st.st_size));
  char buffer[1 << 16];
  for (;;) {
    const ssize_t n = ::read(fd.get(), buffer, sizeof buffer);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EInOutError(FileErrorMessage("read", path, errno));
    }
    if (n == 0) break;
    data.append(buffer, static_cast<std::size_t>(n));
  }
  return data;
}

void WriteWholeFile(const std::string& path, const std::string& data) {
  FileDescriptor fd(::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666));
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
  if (fd.Close() != 0) throw EInOutError(FileErrorMessage("write", path, errno));
}

}  // namespace

std::string NormaliseLineBreaks(std::string_view S) {
  S = S.substr(0, S.find('\0'));
  std::string out;
  out.reserve(S.size() + S.size() / 32 + 2);
  std::size_t lineStart = 0;
  const std::size_t n = S.size();
  while (lineStart < n) {
    std::size_t end = S.find_first_of("\r\n", lineStart);
    if (end == std::string_view::npos) end = n;
    out.append(S.data() + lineStart, end - lineStart);
    out.append("\r\n");
    if (end < n && S[end] == '\r' && end + 1 < n && S[end + 1] == '\n')
      lineStart = end + 2;
    else
      lineStart = end + 1;
  }
  return out;
}

void TStringList::LoadFromFile(const std::string& FileName) {
  text_ = NormaliseLineBreaks(ReadWholeFile(FileName));
}

void TStringList::SetText(std::string_view Value) { text_ = NormaliseLineBreaks(Value); }

void TStringList::SaveToFile(const std::string& FileName) const {
  WriteWholeFile(FileName, text_);
}

}  // namespace platform
