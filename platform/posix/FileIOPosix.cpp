// Files read and written in bytes on Linux, regular files only (FileIO.h).
#include "platform/FileIO.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstdint>
#include <optional>
#include <stdexcept>

#include "platform/Exceptions.h"
#include "platform/FileHandle.h"
#include "ReplaceThroughTemporary.h"
#include "TemporaryFiles.h"
#include "platform/posix/SystemCalls.h"

namespace platform {
namespace {

// The descriptor of an open file, for the system calls.
int Fd(const FileHandle& file) { return static_cast<int>(file.get()); }

// A read takes at most this much: Linux reads no more than about 2 GiB at once anyway.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

// Symbolic links are followed at most this often, as the kernel does.
constexpr int kMaxLinks = 40;

std::string WhatItIs(mode_t mode) {
  if (S_ISDIR(mode)) return "a folder";
  if (S_ISFIFO(mode)) return "a named pipe";
  if (S_ISCHR(mode) || S_ISBLK(mode)) return "a device";
  if (S_ISSOCK(mode)) return "a socket";
  return "not a file";
}

[[noreturn]] void ThrowError(const char* action, const std::string& path, int error) {
  throw EInOutError(FileErrorMessage(action, path, error));
}

[[noreturn]] void ThrowNotRegular(const char* action, const std::string& path, mode_t mode) {
  throw EInOutError(NotRegularFileMessage(action, path, WhatItIs(mode)));
}

std::string FolderOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? std::string("./") : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
  const std::size_t slash = path.find_last_of('/');
  return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The file that path names once its symbolic links are followed: path itself when it is no link,
// the file at the end of the links otherwise, which need not exist yet. Raises on a loop.
std::string ResolveLinks(const char* action, const std::string& path) {
  std::string current = path;
  for (int hops = 0; hops <= kMaxLinks; ++hops) {
    struct stat st {};
    if (posix::LStat(current, &st) != 0) {
      if (errno == ENOENT) return current;
      ThrowError(action, path, errno);
    }
    if (!S_ISLNK(st.st_mode)) return current;
    std::string target;
    if (posix::ReadLink(current, target) != 0) ThrowError(action, path, errno);
    current = !target.empty() && target.front() == '/' ? target : FolderOf(current) + target;
  }
  ThrowError(action, path, ELOOP);
}

// Fails for anything but a regular file or nothing at path; true when a file is there.
bool RegularOrAbsent(const char* action, const std::string& shownPath, const std::string& path,
                     struct stat& st) {
  if (posix::Stat(path, &st) == 0) {
    if (!S_ISREG(st.st_mode)) ThrowNotRegular(action, shownPath, st.st_mode);
    return true;
  }
  if (errno == ENOENT) return false;
  ThrowError(action, shownPath, errno);
}

// Opens without waiting (a named pipe that took the place of the file since it was looked at
// must not block) and checks again on the open file that it is a regular one.
FileHandle OpenRegular(const char* action, const std::string& shownPath,
                           const std::string& path, int flags, mode_t mode, struct stat& st) {
  FileHandle fd(posix::Open(path, flags | O_CLOEXEC | O_NOCTTY | O_NONBLOCK, mode));
  if (!fd.IsValid()) ThrowError(action, shownPath, errno);
  if (posix::FStat(Fd(fd), &st) != 0) ThrowError(action, shownPath, errno);
  if (!S_ISREG(st.st_mode)) ThrowNotRegular(action, shownPath, st.st_mode);
  return fd;
}

void UnlinkQuietly(const std::string& path) { posix::Unlink(path); }

}  // namespace

// A missing file is told by the open, in its own words; something else in the file's place is
// told before the open, which could block on it, and again after it, as it may have taken the
// file's place in between.
namespace {

FileReader::Version VersionOf(const struct stat& st) {
  return {static_cast<std::uint64_t>(st.st_size > 0 ? st.st_size : 0),
          static_cast<std::int64_t>(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec,
          static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino)};
}

}  // namespace

FileReader::FileReader(const std::string& path) : path_(path) {
  struct stat st {};
  if (posix::Stat(path, &st) == 0 && !S_ISREG(st.st_mode)) ThrowNotRegular("read", path, st.st_mode);
  file_ = OpenRegular("open", path, path, O_RDONLY, 0, st);
  opened_ = VersionOf(st);
  sizeWhenOpened_ = opened_.size;
}

void FileReader::Rewind() {
  if (posix::LSeek(Fd(file_), 0, SEEK_SET) != 0) ThrowError("read", path_, errno);
}

// The open file must still be as it was opened (a write in place changes its size or its time),
// and its name must still name it (a file renamed into its place is another one).
void FileReader::CheckUnchanged() const {
  struct stat now {};
  if (posix::FStat(Fd(file_), &now) != 0) ThrowError("read", path_, errno);
  struct stat named {};
  const bool sameName = posix::Stat(path_, &named) == 0 && named.st_dev == now.st_dev &&
                        named.st_ino == now.st_ino;
  if (!sameName || !(VersionOf(now) == opened_)) throw EInOutError(ChangedFileMessage(path_));
}

std::size_t FileReader::Read(char* into, std::size_t room) {
  if (room == 0) throw std::invalid_argument("a file is read into room of at least one byte");
  const ssize_t n = posix::Read(Fd(file_), into, std::min(room, kMaxPiece));
  if (n < 0) ThrowError("read", path_, errno);
  return static_cast<std::size_t>(n);
}

namespace {

// The calls of a replacement on Linux.
struct PosixReplacement {
  using Error = int;
  static constexpr Error kNoProgress = EIO;

  struct Target {
    std::string path;  // the file that gets the text, its links followed
    bool replacing = false;
    struct stat old {};
  };

  static Target Examine(const std::string& path) {
    Target target{ResolveLinks("write", path)};
    target.replacing = RegularOrAbsent("write", path, target.path, target.old);
    // The system's own write would refuse a file whose permission bits deny this user writing
    // (root may write any); replacing it through a new file would get round that.
    if (target.replacing && posix::Access(target.path, W_OK) != 0) {
      if (errno == EACCES) throw EInOutError(ReadOnlyFileMessage("write", path));
      ThrowError("write", path, errno);
    }
    return target;
  }

  static unsigned long ProcessId() { return static_cast<unsigned long>(::getpid()); }

  // Made with the old file's permission bits from the start, so that no other user can open
  // the new text in the moment before they are set again past the creation mask.
  static FileHandle CreateNew(const std::string& temporary, const Target& target) {
    const mode_t mode = target.replacing ? (target.old.st_mode & 07777) : 0666;
    return FileHandle(
        posix::Open(temporary, O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, mode));
  }

  static Error LastError() { return errno; }
  static bool AlreadyThere(Error error) { return error == EEXIST; }
  static bool NameTooLong(Error error) { return error == ENAMETOOLONG; }
  static void Remove(const std::string& path) { UnlinkQuietly(path); }

  static bool Write(const FileHandle& fd, const char* bytes, std::size_t size,
                    std::size_t& written) {
    const ssize_t n = posix::Write(Fd(fd), bytes, size);
    if (n < 0) return false;
    written = static_cast<std::size_t>(n);
    return true;
  }

  static bool Rewind(const FileHandle& fd) { return posix::LSeek(Fd(fd), 0, SEEK_SET) == 0; }
  static bool CutAt(const FileHandle& fd, std::uint64_t size) {
    return posix::FTruncate(Fd(fd), static_cast<off_t>(size)) == 0;
  }

  // The file keeps its owner (only root may give it away) and its permission bits, which the
  // creation mask may have cut.
  static void Keep(const FileHandle& fd, const Target& target, const std::string& shownPath) {
    if (!target.replacing) return;
    const struct stat& old = target.old;
    if (::geteuid() == 0 && (old.st_uid != ::geteuid() || old.st_gid != ::getegid()))
      posix::FChown(Fd(fd), old.st_uid, old.st_gid);
    if (posix::FChmod(Fd(fd), old.st_mode & 07777) != 0) ThrowError("write", shownPath, errno);
  }

  // rename replaces the file whole; a link at the file's place was followed, so the link stays.
  static bool Move(const std::string& from, const std::string& to) {
    return posix::Rename(from, to) == 0;
  }

  [[noreturn]] static void Raise(const char* action, const std::string& shownPath, Error error) {
    ThrowError(action, shownPath, error);
  }
};

}  // namespace

void CheckReplaceable(const std::string& path) { PosixReplacement::Examine(path); }

std::unique_ptr<FileReplacement::Work> FileReplacement::StartWork(const std::string& path,
                                                                  std::size_t room) {
  return std::make_unique<ReplacementThroughTemporary<PosixReplacement>>(path, room);
}

void WriteFileInPlace(const std::string& path, std::string_view data) {
  const std::string target = ResolveLinks("write", path);
  struct stat st {};
  const bool existed = RegularOrAbsent("write", path, target, st);
  FileHandle fd = OpenRegular("write", path, target, O_WRONLY | O_CREAT, 0666, st);
  // A file this made, or whose bytes it began to change, is removed if the write fails: a
  // report is whole or not there, never empty or cut short.
  bool changed = !existed;
  try {
    std::size_t written = 0;
    while (written < data.size()) {
      const ssize_t n = posix::Write(Fd(fd), data.data() + written, data.size() - written);
      if (n < 0) ThrowError("write", path, errno);
      if (n == 0) ThrowError("write", path, EIO);  // no progress: never loop on it
      changed = true;
      written += static_cast<std::size_t>(n);
    }
    if (posix::FTruncate(Fd(fd), static_cast<off_t>(data.size())) != 0)
      ThrowError("write", path, errno);
    if (const int error = fd.Close()) ThrowError("write", path, error);
  } catch (const EInOutError&) {
    fd.Close();
    if (changed) posix::Unlink(target);
    throw;
  }
}

void RemoveTemporariesOfDeadRuns(const std::string& path) {
  std::string target;
  try {
    target = ResolveLinks("write", path);
  } catch (const EInOutError&) {
    return;
  }
  const std::string folder = FolderOf(target);
  const std::string base = NameOf(target);
  DIR* dir = posix::OpenDir(folder);
  if (!dir) return;
  while (const dirent* entry = ::readdir(dir)) {
    const std::optional<unsigned long> owner = TemporaryOwner(entry->d_name, base);
    // Only files of processes that are gone: a live run's temporary file is its work.
    if (owner && *owner > 0 && static_cast<pid_t>(*owner) != ::getpid() &&
        ::kill(static_cast<pid_t>(*owner), 0) != 0 && errno == ESRCH)
      posix::Unlink(folder + entry->d_name);
  }
  ::closedir(dir);
}

bool IsSpecialFile(const std::string& path) {
  struct stat st {};
  return posix::Stat(path, &st) == 0 && !S_ISREG(st.st_mode);
}

}  // namespace platform
