// The file-system calls the program makes on Linux, in one place: each retries when a signal
// interrupts it and reports failure as -1 with errno set, as the system call does.
//
// Paths may be longer than the system's limit: such a path is reached through its folders.
//
// A build made for tests can stand a fault hook here that makes any one of these calls fail (or
// ends the process there), or a write do less than it was asked, to show that a run survives
// every failure in turn. The shipped program never sets one.
#pragma once

#include <dirent.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <sys/types.h>

#include <string>

namespace platform::posix {

int Open(const std::string& path, int flags, mode_t mode = 0);
ssize_t Read(int fd, void* buffer, std::size_t count);
ssize_t Write(int fd, const void* buffer, std::size_t count);
// The descriptor is released even when the close reports an error.
int Close(int fd);
int FStat(int fd, struct stat* st);
int Stat(const std::string& path, struct stat* st);
int LStat(const std::string& path, struct stat* st);
// The target of a symbolic link, whatever its length.
int ReadLink(const std::string& path, std::string& target);
int Rename(const std::string& from, const std::string& to);
int Unlink(const std::string& path);
off_t LSeek(int fd, off_t offset, int whence);
// Whether this process's user may use the file so (R_OK, W_OK).
int Access(const std::string& path, int mode);
int FTruncate(int fd, off_t length);
int FChmod(int fd, mode_t mode);
int FChown(int fd, uid_t owner, gid_t group);
int FLock(int fd, int operation);
int FcntlLock(int fd, int command, struct flock* lock);
DIR* OpenDir(const std::string& path);

// Called before each call above with its name. 0: the call is made. An errno: the call fails
// with it and is not made (a close still releases its descriptor). For a write only, one of the
// counts below: the write does less than it was asked, as the system lets a write do.
using FaultHook = int (*)(const char* call);
void SetFaultHook(FaultHook hook);
// The write is made with half its bytes (a write of one byte whole) and says so.
inline constexpr int kShortWrite = -1;
// The write writes nothing and returns 0.
inline constexpr int kZeroWrite = -2;

}  // namespace platform::posix
