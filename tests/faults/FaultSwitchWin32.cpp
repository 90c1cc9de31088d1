// The switch of the Windows program's test build, linked into that build only: with
//   QUILLOMAR_FAULT=N:WHAT
// the Nth Windows file call of the run fails with WHAT (ENOSPC, EIO or EACCES, named as on
// Linux and failed with ERROR_DISK_FULL, ERROR_IO_DEVICE or ERROR_ACCESS_DENIED), or with KILL
// the process ends there as Task Manager's End task would end it (TerminateProcess: nothing of
// the program runs after it), with exit code 137, as a Linux shell reports a kill -9. N = 0
// fails nothing. The build says on standard error which call it failed and, at a normal end,
// how many calls the run made, so that a test knows when N has gone past the end of the run.
// Under Wine the program sees the Linux environment, so a test sets the switch there.
#include <windows.h>

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "FaultSetting.h"
#include "platform/win32/SystemCalls.h"

namespace {

constexpr UINT kKilledExitCode = 137;

long failingCall = 0;
DWORD failWith = 0;  // a Win32 error code, or 0 for a kill
const char* failName = "";
// Counted from the reading and writing threads of a large run too: each call one number.
std::atomic<long> callsMade = 0;

// Straight to the standard error handle: the C library's buffers would not be written before a
// kill, and the program is a GUI program with no console of its own.
void Say(const std::string& text) {
  const HANDLE err = ::GetStdHandle(STD_ERROR_HANDLE);
  DWORD written = 0;
  if (err && err != INVALID_HANDLE_VALUE)
    ::WriteFile(err, text.data(), static_cast<DWORD>(text.size()), &written, nullptr);
}

DWORD OnFileCall(const char* call) {
  const long made = ++callsMade;
  if (made != failingCall) return 0;
  Say("fault injection: call " + std::to_string(made) + " (" + call + ") fails with " +
      failName + "\n");
  if (failWith == 0) ::TerminateProcess(::GetCurrentProcess(), kKilledExitCode);
  return failWith;
}

void ReportCalls() { Say("fault injection: " + std::to_string(callsMade.load()) + " file-system calls\n"); }

bool Install() {
  static const struct {
    const char* name;
    DWORD error;
  } kinds[] = {{"ENOSPC", ERROR_DISK_FULL},
               {"EIO", ERROR_IO_DEVICE},
               {"EACCES", ERROR_ACCESS_DENIED},
               {"KILL", 0}};
  const std::optional<FaultSetting> fault = ReadFaultSetting(Say, kinds);
  if (!fault) return false;
  failingCall = fault->call;
  for (const auto& kind : kinds)
    if (fault->kind == kind.name) {
      failWith = kind.error;
      failName = kind.name;
    }
  platform::win32::SetFaultHook(OnFileCall);
  std::atexit(ReportCalls);
  return true;
}

const bool installed = Install();

}  // namespace
