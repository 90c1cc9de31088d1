// The switch of the program's test build, linked into that build only: with
//   QUILLOMAR_FAULT=N:WHAT
// the Nth file-system call of the run fails with WHAT (ENOSPC, EIO or EACCES), or with KILL the
// process ends there as a kill -9 would end it. N = 0 fails nothing. The build says on standard
// error which call it failed and, at a normal end, how many calls the run made, so that a test
// knows when N has gone past the end of the run.
#include <signal.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "FaultSetting.h"
#include "platform/posix/SystemCalls.h"

namespace {

long failingCall = 0;
int failWith = 0;  // an errno, or 0 for a kill
const char* failName = "";
long callsMade = 0;

int OnFileSystemCall(const char* call) {
  if (++callsMade != failingCall) return 0;
  ::dprintf(STDERR_FILENO, "fault injection: call %ld (%s) fails with %s\n", callsMade, call,
            failName);
  if (failWith == 0) ::raise(SIGKILL);
  return failWith;
}

void ReportCalls() {
  ::dprintf(STDERR_FILENO, "fault injection: %ld file-system calls\n", callsMade);
}

void Say(const std::string& text) { ::dprintf(STDERR_FILENO, "%s", text.c_str()); }

bool Install() {
  const std::optional<FaultSetting> fault = ReadFaultSetting(Say);
  if (!fault) return false;
  failingCall = fault->call;
  static const struct {
    const char* name;
    int error;
  } kinds[] = {{"ENOSPC", ENOSPC}, {"EIO", EIO}, {"EACCES", EACCES}, {"KILL", 0}};
  for (const auto& kind : kinds)
    if (fault->kind == kind.name) {
      failWith = kind.error;
      failName = kind.name;
    }
  platform::posix::SetFaultHook(OnFileSystemCall);
  std::atexit(ReportCalls);
  return true;
}

const bool installed = Install();

}  // namespace
