// The Windows sides of the file routines: the program's own path, file existence and the paths
// a person reads. Names go through the wide API (the program holds them as UTF-8), so that a
// folder of any name and any depth is found.
#include "platform/Exceptions.h"
#include "platform/FileRoutines.h"
#include "platform/win32/SystemCalls.h"
#include "win32/Win32.h"

namespace platform {

std::string SystemModuleFileName() {
  std::wstring path(MAX_PATH, L'\0');
  for (;;) {
    const DWORD n = ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
    if (n == 0) return {};
    // A path that filled the buffer may have been cut short: try again with more room.
    if (n < path.size()) {
      path.resize(n);
      // The folder is shown and written in the plain form a user knows.
      return win32::WithoutLongPathPrefix(win32::Utf8Name(path));
    }
    path.resize(path.size() * 2);
  }
}

std::optional<std::uint64_t> FileSize(const std::string& FileName) {
  WIN32_FILE_ATTRIBUTE_DATA data{};
  if (FileName.empty() ||
      !::GetFileAttributesExW(win32::SystemPath(FileName).c_str(), GetFileExInfoStandard, &data) ||
      (data.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY))
    return {};
  return (static_cast<std::uint64_t>(data.nFileSizeHigh) << 32) | data.nFileSizeLow;
}

bool FileExists(const std::string& FileName) {
  if (FileName.empty()) return false;
  const DWORD attributes = win32::Attributes(FileName);
  return attributes != INVALID_FILE_ATTRIBUTES && !(attributes & FILE_ATTRIBUTE_DIRECTORY);
}

std::string ShownPath(const std::string& Path) {
  const UINT codePage = ::GetACP();
  if (codePage == CP_UTF8 || Path.empty()) return Path;
  const std::wstring wide = win32::WideName(Path);
  const int size = static_cast<int>(wide.size());
  // No best fit: a character the code page cannot carry is a '?', never a look-alike that
  // names another file.
  const int length = ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size,
                                           nullptr, 0, "?", nullptr);
  std::string shown(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(codePage, WC_NO_BEST_FIT_CHARS, wide.data(), size, shown.data(), length,
                        "?", nullptr);
  return shown;
}

}  // namespace platform
