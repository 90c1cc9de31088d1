// The process on Windows: what it needs before a run starts and how it answers a user
// (Process.h).
#include "platform/Process.h"

#include <stdexcept>

#include "win32/Win32.h"

namespace platform {
namespace {

// Windows consoles and the files a Windows user reads end their lines with CR LF.
std::string WithWindowsLineEnds(const std::string& Text) {
  std::string out;
  out.reserve(Text.size() + Text.size() / 32);
  for (const char c : Text) {
    if (c == '\n') out += '\r';
    out += c;
  }
  return out;
}

bool WriteAll(HANDLE Handle, const std::string& Bytes) {
  DWORD written = 0;
  return ::WriteFile(Handle, Bytes.data(), static_cast<DWORD>(Bytes.size()), &written, nullptr) &&
         written == Bytes.size();
}

}  // namespace

// Windows ends no process for a closed pipe or a size limit: there is nothing to prepare.
void PrepareProcess() {}

void ShowInformation(const std::string& Text) {
  const std::string text = WithWindowsLineEnds(Text);
  // Output sent to a file or a pipe (Quillomar --help > usage.txt, or a script reading it): the
  // program, which opens no console of its own, has it as its standard output.
  const HANDLE output = ::GetStdHandle(STD_OUTPUT_HANDLE);
  if (output != nullptr && output != INVALID_HANDLE_VALUE) {
    const DWORD type = ::GetFileType(output);
    if (type == FILE_TYPE_DISK || type == FILE_TYPE_PIPE) {
      ::SetLastError(ERROR_SUCCESS);
      if (WriteAll(output, text)) return;
      const DWORD error = ::GetLastError();
      // The output goes to a file or a pipe that did not take it (a full disk, a closed pipe):
      // told, so that a script that asked does not take an empty or cut answer for one.
      throw std::runtime_error("The text could not be written to standard output: " +
                               (error != ERROR_SUCCESS ? win32::SystemErrorText(error)
                                                       : std::string("the write stopped short")));
    }
  }
  // Started from a console window: the text goes there. (cmd does not wait for a windowed
  // program at its prompt, so the text may come after the next prompt.)
  if (::AttachConsole(ATTACH_PARENT_PROCESS)) {
    const HANDLE console = ::CreateFileW(L"CONOUT$", GENERIC_READ | GENERIC_WRITE,
                                         FILE_SHARE_READ | FILE_SHARE_WRITE, nullptr,
                                         OPEN_EXISTING, 0, nullptr);
    if (console != INVALID_HANDLE_VALUE) {
      const std::wstring wide = win32::Widen(text);
      DWORD written = 0;
      const bool shown = ::WriteConsoleW(console, wide.data(), static_cast<DWORD>(wide.size()),
                                         &written, nullptr);
      ::CloseHandle(console);
      ::FreeConsole();
      if (shown) return;
    } else {
      ::FreeConsole();
    }
  }
  // Started from Explorer, a shortcut or the Run box: nowhere to write, so a box says it. It has
  // no window of the program to stand on, so it asks for the keyboard focus itself.
  const std::wstring wide = win32::Widen(text);
  ::MessageBoxW(nullptr, wide.c_str(), L"Quillomar", MB_OK | MB_ICONINFORMATION | MB_SETFOREGROUND);
}

}  // namespace platform
