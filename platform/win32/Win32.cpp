#include "platform/win32/Win32.h"

namespace platform::win32 {

std::wstring Widen(const std::string& Text) {
  if (Text.empty()) return {};
  const int size = static_cast<int>(Text.size());
  const int length = ::MultiByteToWideChar(CP_ACP, 0, Text.data(), size, nullptr, 0);
  std::wstring wide(static_cast<std::size_t>(length), L'\0');
  ::MultiByteToWideChar(CP_ACP, 0, Text.data(), size, wide.data(), length);
  return wide;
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
  return "Cannot " + Action + " file \"" + Path + "\". " + SystemErrorText(Code);
}

}  // namespace platform::win32
