#include "platform/posix/SystemCalls.h"

#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>

namespace platform::posix {
namespace {

FaultHook faultHook = nullptr;

// True when the test build's hook says this call fails; errno is then set.
bool Injected(const char* call) {
  if (!faultHook) return false;
  const int error = faultHook(call);
  if (error == 0) return false;
  errno = error;
  return true;
}

template <class Call>
auto Retrying(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

}  // namespace

void SetFaultHook(FaultHook hook) { faultHook = hook; }

int Open(const std::string& path, int flags, mode_t mode) {
  if (Injected("open")) return -1;
  return Retrying([&] { return ::open(path.c_str(), flags, mode); });
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  if (Injected("read")) return -1;
  return Retrying([&] { return ::read(fd, buffer, count); });
}

ssize_t Write(int fd, const void* buffer, std::size_t count) {
  if (Injected("write")) return -1;
  return Retrying([&] { return ::write(fd, buffer, count); });
}

int Close(int fd) {
  if (Injected("close")) {
    const int error = errno;
    ::close(fd);
    errno = error;
    return -1;
  }
  // Linux releases the descriptor even when close is interrupted: never retry it.
  return ::close(fd);
}

int FStat(int fd, struct stat* st) {
  if (Injected("fstat")) return -1;
  return ::fstat(fd, st);
}

int Stat(const std::string& path, struct stat* st) {
  if (Injected("stat")) return -1;
  return ::stat(path.c_str(), st);
}

int LStat(const std::string& path, struct stat* st) {
  if (Injected("lstat")) return -1;
  return ::lstat(path.c_str(), st);
}

int ReadLink(const std::string& path, std::string& target) {
  if (Injected("readlink")) return -1;
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlink(path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return -1;
    if (static_cast<std::size_t>(n) < buffer.size()) {
      buffer.resize(static_cast<std::size_t>(n));
      target = std::move(buffer);
      return 0;
    }
    buffer.resize(buffer.size() * 2);  // it may have been cut short
  }
}

int Rename(const std::string& from, const std::string& to) {
  if (Injected("rename")) return -1;
  return ::rename(from.c_str(), to.c_str());
}

int Unlink(const std::string& path) {
  if (Injected("unlink")) return -1;
  return ::unlink(path.c_str());
}

int FTruncate(int fd, off_t length) {
  if (Injected("ftruncate")) return -1;
  return Retrying([&] { return ::ftruncate(fd, length); });
}

int FChmod(int fd, mode_t mode) {
  if (Injected("fchmod")) return -1;
  return ::fchmod(fd, mode);
}

int FChown(int fd, uid_t owner, gid_t group) {
  if (Injected("fchown")) return -1;
  return ::fchown(fd, owner, group);
}

int FLock(int fd, int operation) {
  if (Injected("flock")) return -1;
  return Retrying([&] { return ::flock(fd, operation); });
}

int FcntlLock(int fd, int command, struct flock* lock) {
  if (Injected("fcntl")) return -1;
  return Retrying([&] { return ::fcntl(fd, command, lock); });
}

DIR* OpenDir(const std::string& path) {
  if (Injected("opendir")) return nullptr;
  return ::opendir(path.c_str());
}

}  // namespace platform::posix
