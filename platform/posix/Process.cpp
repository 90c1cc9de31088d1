#include "platform/Process.h"

#include <signal.h>

namespace platform {

void PrepareProcess() {
  // A write to a pipe nobody reads then fails with EPIPE, and a write past RLIMIT_FSIZE with
  // EFBIG, instead of ending the process.
  ::signal(SIGPIPE, SIG_IGN);
  ::signal(SIGXFSZ, SIG_IGN);
}

}  // namespace platform
