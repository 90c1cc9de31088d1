// Whole-file reading and writing on Windows, through Win32 handles: bytes go in and out as they
// are (no CR LF translation), and the share modes say who else may use the file meanwhile.
#include <algorithm>
#include <cerrno>

#include "platform/Exceptions.h"
#include "platform/FileIO.h"
#include "platform/LargeText.h"
#include "platform/win32/Win32.h"

namespace platform {
namespace {

class FileHandle {
 public:
  explicit FileHandle(HANDLE handle) : handle_(handle) {}
  FileHandle(const FileHandle&) = delete;
  FileHandle& operator=(const FileHandle&) = delete;
  ~FileHandle() {
    if (IsValid()) ::CloseHandle(handle_);
  }
  bool IsValid() const { return handle_ != INVALID_HANDLE_VALUE; }
  HANDLE get() const { return handle_; }
  // Closes now and reports whether the close succeeded (a write error can surface here).
  bool Close() {
    const bool closed = ::CloseHandle(handle_) != 0;
    handle_ = INVALID_HANDLE_VALUE;
    return closed;
  }

 private:
  HANDLE handle_;
};

// ReadFile and WriteFile take 32-bit counts: large texts go in pieces of this size.
constexpr std::size_t kMaxPiece = std::size_t{1} << 30;

}  // namespace

std::string ReadWholeFile(const std::string& path) {
  FileHandle file(::CreateFileA(path.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr,
                                OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN,
                                nullptr));
  if (!file.IsValid()) {
    const DWORD error = ::GetLastError();
    // Windows refuses to open a folder as a file with "access denied"; say what it really is,
    // in the words the program uses for it everywhere.
    const DWORD attributes = ::GetFileAttributesA(path.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY))
      throw EInOutError(platform::FileErrorMessage("read", path, EISDIR));
    throw EInOutError(win32::FileErrorMessage("open", path, error));
  }
  LARGE_INTEGER fileSize{};
  if (!::GetFileSizeEx(file.get(), &fileSize))
    throw EInOutError(win32::FileErrorMessage("read", path, ::GetLastError()));

  // Read straight into the result: one copy of the text in memory, not two; with room for the
  // line ends that loading may add, so that they fit without a second buffer.
  std::string data;
  std::size_t size = 0;
  const std::size_t expected =
      fileSize.QuadPart > 0 ? static_cast<std::size_t>(fileSize.QuadPart) : 1 << 16;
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
    DWORD n = 0;
    if (!::ReadFile(file.get(), into, static_cast<DWORD>(std::min(room, kMaxPiece)), &n, nullptr))
      throw EInOutError(win32::FileErrorMessage("read", path, ::GetLastError()));
    if (n == 0) break;
    if (into == probe) {
      data.resize(size);
      data.append(probe, n);
      data.resize(data.size() * 2);
    }
    size += n;
  }
  data.resize(size);
  return data;
}

void WriteWholeFile(const std::string& path, std::string_view data) {
  FileHandle file(::CreateFileA(path.c_str(), GENERIC_WRITE, 0, nullptr, CREATE_ALWAYS,
                                FILE_ATTRIBUTE_NORMAL, nullptr));
  if (!file.IsValid()) throw EInOutError(win32::FileErrorMessage("create", path, ::GetLastError()));
  std::size_t written = 0;
  while (written < data.size()) {
    DWORD n = 0;
    const DWORD piece = static_cast<DWORD>(std::min(data.size() - written, kMaxPiece));
    if (!::WriteFile(file.get(), data.data() + written, piece, &n, nullptr))
      throw EInOutError(win32::FileErrorMessage("write", path, ::GetLastError()));
    written += n;
  }
  if (!file.Close()) throw EInOutError(win32::FileErrorMessage("write", path, ::GetLastError()));
}

}  // namespace platform
