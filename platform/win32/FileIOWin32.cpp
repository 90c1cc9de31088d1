// Whole-file reading and writing on Windows, through Win32 handles: bytes go in and out as they
// are (no CR LF translation), and the share modes say who else may use the file meanwhile.
// Files are replaced whole by moving a complete temporary file over them.
#include <algorithm>
#include <cerrno>
#include <optional>

#include "platform/Exceptions.h"
#include "platform/FileHandle.h"
#include "platform/FileIO.h"
#include "platform/ReadWhole.h"
#include "platform/TemporaryFiles.h"
#include "platform/win32/Win32.h"

namespace platform {
namespace {


FileHandle Adopt(HANDLE handle) { return FileHandle(reinterpret_cast<FileHandle::Native>(handle)); }
HANDLE Handle(const FileHandle& file) { return reinterpret_cast<HANDLE>(file.get()); }

// ReadFile and WriteFile take 32-bit counts: large texts go in pieces of this size.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

[[noreturn]] void ThrowError(const char* action, const std::string& path, DWORD error) {
  throw EInOutError(win32::FileErrorMessage(action, path, error));
}

bool IsFolder(const std::string& path) {
  const DWORD attributes = ::GetFileAttributesA(path.c_str());
  return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY);
}

// A handle that is no file on a disk (a console, a pipe, a device such as NUL) is refused.
void CheckRegular(const FileHandle& file, const char* action, const std::string& path) {
  if (::GetFileType(Handle(file)) != FILE_TYPE_DISK)
    throw EInOutError(NotRegularFileMessage(action, path, "a device"));
}

void WriteAll(const FileHandle& file, std::string_view data, const std::string& path) {
  std::size_t written = 0;
  while (written < data.size()) {
    DWORD n = 0;
    const DWORD piece = static_cast<DWORD>(std::min(data.size() - written, kMaxPiece));
    if (!::WriteFile(Handle(file), data.data() + written, piece, &n, nullptr))
      ThrowError("write", path, ::GetLastError());
    if (n == 0) ThrowError("write", path, ERROR_WRITE_FAULT);  // no progress: never loop on it
    written += n;
  }
}

void DeleteQuietly(const std::string& path) { ::DeleteFileA(path.c_str()); }

bool ProcessIsGone(DWORD processId) {
  HANDLE process = ::OpenProcess(PROCESS_QUERY_LIMITED_INFORMATION, FALSE, processId);
  if (!process) return ::GetLastError() == ERROR_INVALID_PARAMETER;  // no such process
  DWORD exitCode = 0;
  const bool gone = ::GetExitCodeProcess(process, &exitCode) && exitCode != STILL_ACTIVE;
  ::CloseHandle(process);
  return gone;
}

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  // Windows refuses to open a folder as a file with "access denied": say what it really is.
  if (IsFolder(path)) throw EInOutError(NotRegularFileMessage("read", path, "a folder"));
  FileHandle file = Adopt(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                nullptr));
  if (!file.IsValid()) ThrowError("open", path, ::GetLastError());
  CheckRegular(file, "read", path);
  LARGE_INTEGER fileSize{};
  if (!::GetFileSizeEx(Handle(file), &fileSize)) ThrowError("read", path, ::GetLastError());

  return ReadWhole(static_cast<std::uint64_t>(fileSize.QuadPart > 0 ? fileSize.QuadPart : 0),
                   [&](char* into, std::size_t room) {
                     DWORD n = 0;
                     // ReadFile takes a 32-bit count: large texts go in pieces.
                     if (!::ReadFile(Handle(file), into, static_cast<DWORD>(std::min(room, kMaxPiece)),
                                     &n, nullptr))
                       ThrowError("read", path, ::GetLastError());
                     return static_cast<std::size_t>(n);
                   });
}

void ReplaceWholeFile(const std::string& path, std::string_view data) {
  if (IsFolder(path)) throw EInOutError(NotRegularFileMessage("write", path, "a folder"));
  // Named after this process, so that a later run can tell a leftover of a dead run from the
  // work of a live one.
  TemporaryFile temporary(TemporaryNameBeside(path, ::GetCurrentProcessId()), DeleteQuietly);
  auto create = [&] {
    return ::CreateFileA(temporary.Path().c_str(), GENERIC_WRITE, 0, nullptr, CREATE_NEW,
                         FILE_ATTRIBUTE_NORMAL, nullptr);
  };
  FileHandle file = Adopt(create());
  if (!file.IsValid() && ::GetLastError() == ERROR_FILE_EXISTS) {
    // Left by an earlier process that had the same id and was killed.
    ::DeleteFileA(temporary.Path().c_str());
    file = Adopt(create());
  }
  if (!file.IsValid()) {
    const DWORD error = ::GetLastError();
    temporary.Keep();  // not ours to remove: it was never created
    ThrowError("write", path, error);
  }
  WriteAll(file, data, path);
  if (const int error = file.Close()) ThrowError("write", path, static_cast<DWORD>(error));
  // Unlike rename on Linux, a plain move on Windows refuses to replace an existing file.
  if (!::MoveFileExA(temporary.Path().c_str(), path.c_str(), MOVEFILE_REPLACE_EXISTING))
    ThrowError("replace", path, ::GetLastError());
  temporary.Keep();
}

void WriteFileInPlace(const std::string& path, std::string_view data) {
  if (IsFolder(path)) throw EInOutError(NotRegularFileMessage("write", path, "a folder"));
  FileHandle file = Adopt(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, OPEN_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) ThrowError("write", path, ::GetLastError());
  CheckRegular(file, "write", path);
  WriteAll(file, data, path);
  if (!::SetEndOfFile(Handle(file))) ThrowError("write", path, ::GetLastError());
  if (const int error = file.Close()) ThrowError("write", path, static_cast<DWORD>(error));
}

void RemoveTemporariesOfDeadRuns(const std::string& path) {
  const std::string folder = path.substr(0, path.find_last_of("\\/:") + 1);
  const std::string base = path.substr(folder.size());
  WIN32_FIND_DATAA found{};
  HANDLE search = ::FindFirstFileA((path + ".*.tmp").c_str(), &found);
  if (search == INVALID_HANDLE_VALUE) return;
  do {
    const std::string name = found.cFileName;
    const std::optional<unsigned long> owner = TemporaryOwner(name, base);
    // Only files of processes that are gone: a live run's temporary file is its work.
    if (owner && *owner != ::GetCurrentProcessId() && ProcessIsGone(static_cast<DWORD>(*owner)))
      DeleteQuietly(folder + name);
  } while (::FindNextFileA(search, &found));
  ::FindClose(search);
}

bool IsSpecialFile(const std::string& path) { return IsFolder(path); }

}  // namespace platform
