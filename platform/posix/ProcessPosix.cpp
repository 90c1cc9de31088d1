#include "platform/Process.h"

#include <signal.h>

#include <cstdio>

namespace platform {

void PrepareProcess() {
  // A write to a pipe nobody reads then fails with EPIPE, and a write past RLIMIT_FSIZE with
  // EFBIG, instead of ending the process.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

void ShowInformation(const std::string& Text) {
  // A reader that has gone is no failure worth reporting: the text was only information.
  std::fwrite(Text.data(), 1, Text.size(), stdout);
  std::fflush(stdout);
}

}  // namespace platform
