// Every file-system call of the Linux side, retried when a signal interrupts it (SystemCalls.h).
#include "platform/posix/SystemCalls.h"

#include <fcntl.h>
#include <limits.h>
#include <sys/file.h>
#include <unistd.h>

#include <cassert>
#include <cerrno>

namespace platform::posix {
namespace {

FaultHook faultHook = nullptr;

// The test build's hook's word on this call: 0 to make it, an errno (then set) to fail it, or
// for a write one of the counts that make it do less.
int Fault(const char* call) {
  if (!faultHook) return 0;
  const int fault = faultHook(call);
  if (fault > 0) errno = fault;
  return fault;
}

// True when the test build's hook says this call fails; errno is then set.
bool Injected(const char* call) {
  const int fault = Fault(call);
  assert(fault >= 0 && "only a write can be made to do less");
  return fault != 0;
}

template <class Call>
auto Retrying(Call call) {
  for (;;) {
    auto result = call();
    if (result != -1 || errno != EINTR) return result;
  }
}

// A path as the *at calls take it: a folder and a name in it. A path shorter than the system's
// limit is taken as it is. A longer one, which the plain calls refuse, is reached through its
// folders, opened a stretch shorter than the limit at a time: a program folder near the limit
// still has its run files and their temporary files beside them.
class Reached {
 public:
  explicit Reached(const std::string& path) {
    if (path.empty()) errno = ENOENT;
    if (path.size() < PATH_MAX) {
      name_ = path;
      return;
    }
    std::string rest = path;
    while (rest.size() >= PATH_MAX) {
      const std::size_t cut = rest.rfind('/', PATH_MAX - 1);
      if (cut == std::string::npos || cut == 0) {  // one name longer than the limit
        errno = ENAMETOOLONG;
        return;
      }
      const int next = ::openat(Dir(), rest.substr(0, cut).c_str(),
                                O_PATH | O_DIRECTORY | O_CLOEXEC);
      if (next < 0) return;
      if (folder_ >= 0) ::close(folder_);
      folder_ = next;
      rest.erase(0, cut + 1);
    }
    name_ = std::move(rest);
  }
  Reached(const Reached&) = delete;
  Reached& operator=(const Reached&) = delete;
  ~Reached() {
    if (folder_ >= 0) ::close(folder_);
  }

  // False when a folder on the way could not be opened; errno says why.
  bool Ok() const { return !name_.empty(); }
  int Dir() const { return folder_ >= 0 ? folder_ : AT_FDCWD; }
  const char* Name() const { return name_.c_str(); }

 private:
  int folder_ = -1;
  std::string name_;
};

}  // namespace

void SetFaultHook(FaultHook hook) { faultHook = hook; }

int Open(const std::string& path, int flags, mode_t mode) {
  if (Injected("open")) return -1;
  const Reached at(path);
  if (!at.Ok()) return -1;
  return Retrying([&] { return ::openat(at.Dir(), at.Name(), flags, mode); });
}

ssize_t Read(int fd, void* buffer, std::size_t count) {
  if (Injected("read")) return -1;
  return Retrying([&] { return ::read(fd, buffer, count); });
}

ssize_t Write(int fd, const void* buffer, std::size_t count) {
  switch (Fault("write")) {
    case 0: break;
    case kZeroWrite: return 0;
    case kShortWrite: count -= count / 2; break;
    default: return -1;  // failed, errno set
  }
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
  const Reached at(path);
  return at.Ok() ? ::fstatat(at.Dir(), at.Name(), st, 0) : -1;
}

int LStat(const std::string& path, struct stat* st) {
  if (Injected("lstat")) return -1;
  const Reached at(path);
  return at.Ok() ? ::fstatat(at.Dir(), at.Name(), st, AT_SYMLINK_NOFOLLOW) : -1;
}

int ReadLink(const std::string& path, std::string& target) {
  if (Injected("readlink")) return -1;
  const Reached at(path);
  if (!at.Ok()) return -1;
  std::string buffer(256, '\0');
  for (;;) {
    const ssize_t n = ::readlinkat(at.Dir(), at.Name(), buffer.data(), buffer.size());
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
  const Reached source(from);
  if (!source.Ok()) return -1;
  const Reached target(to);
  if (!target.Ok()) return -1;
  return ::renameat(source.Dir(), source.Name(), target.Dir(), target.Name());
}

int Unlink(const std::string& path) {
  if (Injected("unlink")) return -1;
  const Reached at(path);
  return at.Ok() ? ::unlinkat(at.Dir(), at.Name(), 0) : -1;
}

off_t LSeek(int fd, off_t offset, int whence) {
  if (Injected("lseek")) return -1;
  return ::lseek(fd, offset, whence);
}

int Access(const std::string& path, int mode) {
  if (Injected("access")) return -1;
  const Reached at(path);
  // As this process's own user and group, as the open that follows will be.
  return at.Ok() ? ::faccessat(at.Dir(), at.Name(), mode, AT_EACCESS) : -1;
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
  const Reached at(path);
  if (!at.Ok()) return nullptr;
  const int fd = ::openat(at.Dir(), at.Name(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd < 0) return nullptr;
  DIR* dir = ::fdopendir(fd);
  if (!dir) ::close(fd);
  return dir;
}

}  // namespace platform::posix
