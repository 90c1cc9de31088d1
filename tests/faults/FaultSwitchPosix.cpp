// The switch of the program's test build, linked into that build only: with
//   QUILLOMAR_FAULT=N:WHAT
// the Nth file-system call of the run fails with WHAT (ENOSPC, EIO or EACCES), or with KILL the
// process ends there as a kill -9 would end it. With SHORT or ZERO, N counts the writes only,
// and the Nth write writes half its bytes, or none and returns 0, as the system lets a write do.
// With STOP, N counts the reads only, and the process stops itself (SIGSTOP) before the Nth
// read, so that a test can change a file at a known point of the run and then let it go on
// (SIGCONT).
// N = 0 fails nothing. The build says on standard error which call it failed and, at a normal
// end, how many calls and writes the run made, so that a test knows when N has gone past the end
// of the run.
#include <signal.h>
#include <unistd.h>

#include <atomic>
#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FaultSetting.h"
#include "platform/posix/SystemCalls.h"

namespace {

// The kind STOP, beside the errno values and the write counts.
constexpr int kStopBeforeRead = -100;

long failingCall = 0;
int failWith = 0;  // an errno, a write's count (kShortWrite, kZeroWrite), kStopBeforeRead, or 0
                   // for a kill
const char* failName = "";
bool writesOnly = false;  // N counts the writes
// Counted from the reading and writing threads of a large run too: each call one number.
std::atomic<long> callsMade = 0;
std::atomic<long> writesMade = 0;
std::atomic<long> readsMade = 0;

int OnFileSystemCall(const char* call) {
  const long made = ++callsMade;
  const bool write = std::strcmp(call, "write") == 0;
  const long writes = write ? ++writesMade : writesMade.load();
  if (std::strcmp(call, "read") == 0 && ++readsMade == failingCall &&
      failWith == kStopBeforeRead) {
    ::dprintf(STDERR_FILENO, "fault injection: read %ld (call %ld) stops the process\n",
              failingCall, made);
    ::raise(SIGSTOP);
    return 0;
  }
  if (failWith == kStopBeforeRead) return 0;
  if (writesOnly) {
    if (!write || writes != failingCall) return 0;
    ::dprintf(STDERR_FILENO, "fault injection: write %ld (call %ld) %s\n", writes, made,
              failWith == platform::posix::kShortWrite ? "writes half its bytes" : "writes nothing");
    return failWith;
  }
  if (made != failingCall) return 0;
  ::dprintf(STDERR_FILENO, "fault injection: call %ld (%s) fails with %s\n", made, call,
            failName);
  if (failWith == 0) ::raise(SIGKILL);
  return failWith;
}

void ReportCalls() {
  ::dprintf(STDERR_FILENO, "fault injection: %ld file-system calls, %ld writes\n",
            callsMade.load(), writesMade.load());
}

void Say(const std::string& text) { ::dprintf(STDERR_FILENO, "%s", text.c_str()); }

bool Install() {
  static const struct {
    const char* name;
    int error;
  } kinds[] = {{"ENOSPC", ENOSPC},
               {"EIO", EIO},
               {"EACCES", EACCES},
               {"KILL", 0},
               {"SHORT", platform::posix::kShortWrite},
               {"ZERO", platform::posix::kZeroWrite},
               {"STOP", kStopBeforeRead}};
  const std::optional<FaultSetting> fault = ReadFaultSetting(Say, kinds);
  if (!fault) return false;
  failingCall = fault->call;
  for (const auto& kind : kinds)
    if (fault->kind == kind.name) {
      failWith = kind.error;
      failName = kind.name;
    }
  writesOnly = failWith == platform::posix::kShortWrite || failWith == platform::posix::kZeroWrite;
  platform::posix::SetFaultHook(OnFileSystemCall);
  std::atexit(ReportCalls);
  return true;
}

const bool installed = Install();

}  // namespace
