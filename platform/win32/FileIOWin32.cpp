// Reading and writing files on Windows, through Win32 handles and the wide calls of
// SystemCalls: bytes go in and out as they are (no CR LF translation), names of any character
// and any length are taken, and the share modes say who else may use the file meanwhile. Files
// are replaced whole by moving a complete temporary file over them.
#include <algorithm>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>

#include "platform/Exceptions.h"
#include "platform/FileHandle.h"
#include "platform/FileIO.h"
#include "platform/FileRoutines.h"
#include "ReplaceThroughTemporary.h"
#include "TemporaryFiles.h"
#include "platform/win32/SystemCalls.h"
#include "win32/Win32.h"

namespace platform {
namespace {

FileHandle Adopt(HANDLE handle) { return FileHandle(reinterpret_cast<FileHandle::Native>(handle)); }
HANDLE Handle(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.get()); }

// ReadFile and WriteFile take 32-bit counts: large texts go in pieces of this size.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

[[noreturn]] void ThrowError(const char* action, const std::string& path, DWORD error) {
  throw EInOutError(win32::FileErrorMessage(action, path, error));
}

[[noreturn]] void ThrowNotRegular(const char* action, const std::string& path,
                                  const char* whatItIs) {
  throw EInOutError(NotRegularFileMessage(action, path, whatItIs));
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = win32::Attributes(path);
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// The file at path may be written by a replacement, or none is there yet: its attributes, or
// INVALID_FILE_ATTRIBUTES for none. A folder in its place is refused, and so is a file whose
// read-only attribute is set: Windows would refuse to write it, and a user who set the
// attribute wants it kept (a process with the rights to write it all the same, such as one run
// as root under Wine, must not quietly take the attribute away).
DWORD CheckWritable(const std::string& path) {
  const DWORD attributes = win32::Attributes(path);
  if (attributes == INVALID_FILE_ATTRIBUTES) {
    const DWORD error = ::GetLastError();
    if (error == ERROR_FILE_NOT_FOUND || error == ERROR_PATH_NOT_FOUND) return attributes;
    ThrowError("write", path, error);
  }
  if (attributes & FILE_ATTRIBUTE_DIRECTORY) ThrowNotRegular("write", path, "a folder");
  if (attributes & FILE_ATTRIBUTE_READONLY)
    throw EInOutError(ReadOnlyFileMessage("write", path));
  return attributes;
}

// What a user set on a file and a replacement keeps, as the Linux side keeps permission bits.
constexpr DWORD kKeptAttributes =
    FILE_ATTRIBUTE_HIDDEN | FILE_ATTRIBUTE_SYSTEM | FILE_ATTRIBUTE_NOT_CONTENT_INDEXED;

// A handle that is no file on a disk (a console, a pipe, a device such as NUL) is refused.
void CheckRegular(const FileHandle& file, const char* action, const std::string& path) {
  const DWORD type = win32::Type(Handle(file));
  if (type == FILE_TYPE_DISK) return;
  if (type == FILE_TYPE_UNKNOWN && ::GetLastError() != NO_ERROR)
    ThrowError(action, path, ::GetLastError());
  ThrowNotRegular(action, path, "a device");
}

void DeleteQuietly(const std::string& path) { win32::Delete(path); }

// True when the process that made a temporary file at `made` is gone. Process ids are reused,
// soon under Wine: a process of that id that began after the file was made is another one.
bool OwnerIsGone(DWORD processId, const FILETIME& made) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  DWORD exitCode = 0;
  FILETIME began{}, ended{}, kernel{}, user{};
  const bool gone = (::GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE) ||
                    (::GetProcessTimes(process, &began, &ended, &kernel, &user) &&
                     ::CompareFileTime(&began, &made) > 0);
  ::CloseHandle(process);
  return gone;
}

// The calls of a replacement on Windows.
struct Win32Replacement {
  using Error = DWORD;
  static constexpr Error kNoProgress = ERROR_WRITE_FAULT;

  // Links are not followed: a link in the file's place is replaced by the file.
  struct Target {
    std::string path;
  };

  static Target Examine(const std::string& path) {
    CheckWritable(path);
    return Target{path};
  }

  static unsigned long ProcessId() { return ::GetCurrentProcessId(); }

  // Opened for nobody else: no one reads the new text before it is whole.
  static FileHandle CreateNew(const std::string& temporary, const Target&) {
    return Adopt(win32::Create(temporary, GENERIC_WRITE, 0, CREATE_NEW, FILE_ATTRIBUTE_NORMAL));
  }

  static Error LastError() { return ::GetLastError(); }
  static bool AlreadyThere(Error error) { return error == ERROR_FILE_EXISTS; }
  static bool NameTooLong(Error error) { return error == ERROR_FILENAME_EXCED_RANGE; }
  static void Remove(const std::string& path) { DeleteQuietly(path); }

  static bool Write(const FileHandle& file, const char* bytes, std::size_t size,
                    std::size_t& written) {
    DWORD n = 0;
    if (!win32::Write(Handle(file), bytes, static_cast<DWORD>(std::min(size, kMaxPiece)), &n))
      return false;
    written = n;
    return true;
  }

  static bool Rewind(const FileHandle& file) { return win32::SetPointer(Handle(file), 0); }
  // The pointer stands where the text written from the start ends.
  static bool CutAt(const FileHandle& file, std::uint64_t) { return win32::SetEnd(Handle(file)); }

  // The attributes a user set on the file, as the Linux side keeps permission bits. Looked at
  // again now: the file may have become a folder or read-only since the replacement began.
  static void Keep(const FileHandle& file, const Target& target, const std::string& shownPath) {
    const DWORD old = CheckWritable(target.path);
    if (old != INVALID_FILE_ATTRIBUTES && (old & kKeptAttributes) &&
        !win32::SetHandleAttributes(Handle(file), old & kKeptAttributes))
      ThrowError("write", shownPath, ::GetLastError());
  }

  // Unlike rename on Linux, a plain move on Windows refuses to replace an existing file.
  static bool Move(const std::string& from, const std::string& to) {
    return win32::Move(from, to, MOVEFILE_REPLACE_EXISTING);
  }

  [[noreturn]] static void Raise(const char* action, const std::string& shownPath, Error error) {
    ThrowError(action, shownPath, error);
  }
};

}  // namespace

FileReader::FileReader(const std::string& path) : path_(path) {
  // Windows refuses to open a folder as a file with "access denied": say what it really is.
  if (IsFolder(path)) ThrowNotRegular("read", path, "a folder");
  file_ = Adopt(win32::Create(path, GENERIC_READ, FILE_SHARE_READ, OPEN_EXISTING,
                              FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN));
  if (!file_.IsValid()) ThrowError("open", path, ::GetLastError());
  CheckRegular(file_, "read", path);
  LARGE_INTEGER fileSize{};
  if (!win32::Size(Handle(file_), &fileSize)) ThrowError("read", path, ::GetLastError());
  sizeWhenOpened_ = static_cast<std::uint64_t>(fileSize.QuadPart > 0 ? fileSize.QuadPart : 0);
  opened_.size = sizeWhenOpened_;
}

void FileReader::Rewind() {
  if (!win32::SetPointer(Handle(file_), 0)) ThrowError("read", path_, ::GetLastError());
}

// The file is open for reading only with others (FILE_SHARE_READ): nobody may write it, rename
// it or delete it meanwhile. Its size is looked at all the same, so that a system that let a
// write through would not pass a text cut short for the whole one.
void FileReader::CheckUnchanged() const {
  LARGE_INTEGER size{};
  if (!win32::Size(Handle(file_), &size)) ThrowError("read", path_, ::GetLastError());
  if (static_cast<std::uint64_t>(size.QuadPart > 0 ? size.QuadPart : 0) != opened_.size)
    throw EInOutError(ChangedFileMessage(path_));
}

std::size_t FileReader::Read(char* into, std::size_t room) {
  if (room == 0) throw std::invalid_argument("a file is read into room of at least one byte");
  DWORD n = 0;
  if (!win32::Read(Handle(file_), into, static_cast<DWORD>(std::min(room, kMaxPiece)), &n))
    ThrowError("read", path_, ::GetLastError());
  return static_cast<std::size_t>(n);
}

void CheckReplaceable(const std::string& path) { CheckWritable(path); }

std::unique_ptr<FileReplacement::Work> FileReplacement::StartWork(const std::string& path,
                                                                  std::size_t room) {
  return std::make_unique<ReplacementThroughTemporary<Win32Replacement>>(path, room);
}

void WriteFileInPlace(const std::string& path, std::string_view data) {
  CheckWritable(path);
  FileHandle file = Adopt(
      win32::Create(path, GENERIC_WRITE, FILE_SHARE_READ, OPEN_ALWAYS, FILE_ATTRIBUTE_NORMAL));
  if (!file.IsValid()) ThrowError("write", path, ::GetLastError());
  // Part of a new text, or an old one changed part of the way, says nothing true: such a file
  // goes when the write fails, so that a reader finds a whole file or none.
  bool changing = ::GetLastError() != ERROR_ALREADY_EXISTS;  // a file made here
  try {
    CheckRegular(file, "write", path);
    changing = changing || !data.empty();  // a write that fails may have written a part
    WriteAllThrough<Win32Replacement>(file, data, path);
    if (!win32::SetEnd(Handle(file))) ThrowError("write", path, ::GetLastError());
    changing = true;
    if (const int error = file.Close()) ThrowError("write", path, static_cast<DWORD>(error));
  } catch (const EInOutError&) {
    file.Close();
    if (changing) DeleteQuietly(path);
    throw;
  }
}

void RemoveTemporariesOfDeadRuns(const std::string& path) {
  const std::string folder = path.substr(0, path.find_last_of("\\/:") + 1);
  const std::string base = path.substr(folder.size());
  WIN32_FIND_DATAW found{};
  const HANDLE search = win32::FindFirst(path + ".*.tmp", &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = win32::Utf8Name(found.cFileName);
    const std::optional<unsigned long> owner = TemporaryOwner(name, base);
    // Only files of processes that are gone: a live run's temporary file is its work.
    if (owner && *owner != ::GetCurrentProcessId() &&
        OwnerIsGone(static_cast<DWORD>(*owner), found.ftCreationTime))
      DeleteQuietly(folder + name);
  } while (win32::FindNext(search, &found));
  win32::FindEnd(search);
}

bool IsSpecialFile(const std::string& path) { return IsFolder(path); }

}  // namespace platform
