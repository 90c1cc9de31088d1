// What the Windows sides share: text and file names between the program's bytes and UTF-16, and
// the system's reason for an error (Win32.h).
#include "win32/Win32.h"

#include "platform/FileRoutines.h"

namespace platform::win32 {
namespace {

// Text in a code page as UTF-16; a sequence that is no character there becomes U+FFFD.
std::wstring ToWide(UINT CodePage, const std::string& Text) {
  if (Text.empty()) return {};
  const int size = static_cast<int>(Text.size());
  const int length = ::MultiByteToWideChar(CodePage, 0, Text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CodePage, 0, Text.data(), size, wide.data(), length);
  return wide;
}

bool StartsWith(const std::wstring& Text, const wchar_t* Prefix) {
  return Text.rfind(Prefix, 0) == 0;
}

// The path as the system reads a plain path: whole, with \ between its parts; empty when the
// system cannot make it whole.
std::wstring FullPath(const std::wstring& Path) {
  std::wstring full(Path.size() + MAX_PATH, L'\0');
  for (;;) {
    const DWORD n =
        ::GetFullPathNameW(Path.c_str(), static_cast<DWORD>(full.size()), full.data(), nullptr);
    if (n == 0) return {};
    if (n < full.size()) {
      full.resize(n);
      return full;
    }
    full.resize(n);  // n is the room it needs, its terminating NUL included
  }
}

}  // namespace

std::wstring Widen(const std::string& Text) { return ToWide(CP_ACP, Text); }

std::wstring WideName(const std::string& Name) { return ToWide(CP_UTF8, Name); }

std::string Utf8Name(const std::wstring& Name) {
  if (Name.empty()) return {};
  const int size = static_cast<int>(Name.size());
  const int length = ::WideCharToMultiByte(CP_UTF8, 0, Name.data(), size, nullptr, 0, nullptr, nullptr);
  std::string name(static_cast<std::size_t>(length), '\0');
  ::WideCharToMultiByte(CP_UTF8, 0, Name.data(), size, name.data(), length, nullptr, nullptr);
  return name;
}

std::wstring SystemPath(const std::string& Path) {
  std::wstring name = WideName(Path);
  if (name.empty() || StartsWith(name, L"\\\\?\\") || StartsWith(name, L"\\\\.\\")) return name;
  if (std::wstring full = FullPath(name); !full.empty()) name = std::move(full);
  for (wchar_t& c : name)
    if (c == L'/') c = L'\\';
  // A device name (NUL, COM1) comes back as \\.\NUL: it stays so.
  if (StartsWith(name, L"\\\\?\\") || StartsWith(name, L"\\\\.\\")) return name;
  if (StartsWith(name, L"\\\\")) return L"\\\\?\\UNC\\" + name.substr(2);
  if (name.size() >= 3 && name[1] == L':' && name[2] == L'\\') return L"\\\\?\\" + name;
  return name;
}

std::string WithoutLongPathPrefix(const std::string& Path) {
  if (Path.rfind("\\\\?\\UNC\\", 0) == 0) return "\\\\" + Path.substr(8);
  if (Path.rfind("\\\\?\\", 0) == 0) return Path.substr(4);
  return Path;
}

std::string SystemErrorText(DWORD Code) {
  char* buffer = nullptr;
  const DWORD length = ::FormatMessageA(
      FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS,
      nullptr, Code, 0, reinterpret_cast<char*>(&buffer), 0, nullptr);
  std::string text = length > 0 && buffer ? std::string(buffer, length) : std::string();
  if (buffer) ::LocalFree(buffer);
  // The system's texts end with a line end, and some have line breaks inside: the message goes
  // into a status file line.
  for (char& c : text)
    if (c == '\r' || c == '\n') c = ' ';
  while (!text.empty() && text.back() == ' ') text.pop_back();
  if (text.empty()) text = "Error " + std::to_string(Code);
  return text;
}

std::string FileErrorMessage(const std::string& Action, const std::string& Path, DWORD Code) {
  return "Cannot " + Action + " file \"" + ShownPath(Path) + "\". " + SystemErrorText(Code);
}

}  // namespace platform::win32
