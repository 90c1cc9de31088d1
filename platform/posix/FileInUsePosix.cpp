// The exclusive open on Linux, which has no share modes: other holders of the file are looked
// for among the processes' open files and locks (FileInUse.h).
#include "ExclusiveOpen.h"

#include <dirent.h>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cctype>
#include <string>

#include "platform/posix/SystemCalls.h"

namespace platform {
namespace {

bool IsNumber(const char* s) {
  if (!*s) return false;
  for (; *s; ++s)
    if (!std::isdigit(static_cast<unsigned char>(*s))) return false;
  return true;
}

// True when a process other than this one has an open descriptor on the file (dev, ino). The
// scan reads the system's own records, not the run's files: its calls are not the run's.
bool OpenedByAnotherProcess(dev_t dev, ino_t ino) {
  DIR* proc = ::opendir("/proc");
  if (!proc) return false;
  const std::string self = std::to_string(::getpid());
  bool found = false;
  while (!found) {
    const dirent* process = ::readdir(proc);
    if (!process) break;
    if (!IsNumber(process->d_name) || self == process->d_name) continue;
    const std::string fdDir = std::string("/proc/") + process->d_name + "/fd";
    DIR* fds = ::opendir(fdDir.c_str());
    if (!fds) continue;  // gone, or not ours to look at
    while (const dirent* fd = ::readdir(fds)) {
      if (!IsNumber(fd->d_name)) continue;
      struct stat st {};
      if (::stat((fdDir + "/" + fd->d_name).c_str(), &st) == 0 && st.st_dev == dev &&
          st.st_ino == ino) {
        found = true;
        break;
      }
    }
    ::closedir(fds);
  }
  ::closedir(proc);
  return found;
}

// True when another process holds a record lock or a whole-file lock on the open file.
bool LockedByAnotherProcess(int fd) {
  struct flock query {};
  query.l_type = F_WRLCK;
  query.l_whence = SEEK_SET;
  query.l_start = 0;
  query.l_len = 0;
  if (posix::FcntlLock(fd, F_OFD_GETLK, &query) == 0 && query.l_type != F_UNLCK) return true;
  if (posix::FLock(fd, LOCK_EX | LOCK_NB) != 0) return true;
  posix::FLock(fd, LOCK_UN);
  return false;
}

}  // namespace

FileHandle CreateFileExclusive(const std::string& FileName) {
  // Non-blocking so that a named pipe or a device put in the file's place never makes the test
  // wait. Callers test only regular files.
  const int fd = posix::Open(FileName, O_RDWR | O_CLOEXEC | O_NOCTTY | O_NONBLOCK);
  if (fd < 0) return FileHandle();
  FileHandle handle(fd);
  struct stat st {};
  if (posix::FStat(fd, &st) != 0 || OpenedByAnotherProcess(st.st_dev, st.st_ino) ||
      LockedByAnotherProcess(fd))
    return FileHandle();
  return handle;
}

}  // namespace platform
