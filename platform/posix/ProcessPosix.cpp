// The process on Linux: what it needs before a run starts and how it answers a user (Process.h).
#include "platform/Process.h"

#include <signal.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <stdexcept>

namespace platform {

void PrepareProcess() {
  // A write to a pipe nobody reads then fails with EPIPE, and a write past RLIMIT_FSIZE with
  // EFBIG, instead of ending the process.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

void ShowInformation(const std::string& Text) {
  // A text that did not arrive whole (a full disk, a closed pipe) is told: a script that asked
  // for the version must not take an empty or cut answer for one.
  errno = 0;
  const bool written = std::fwrite(Text.data(), 1, Text.size(), stdout) == Text.size();
  if (std::fflush(stdout) != 0 || !written || std::ferror(stdout)) {
    const int error = errno;
    throw std::runtime_error(std::string("The text could not be written to standard output: ") +
                             (error ? std::strerror(error) : "the write failed"));
  }
}

}  // namespace platform
