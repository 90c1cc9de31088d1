#include "platform/Process.h"

namespace platform {

// Windows ends no process for a closed pipe or a size limit: there is nothing to prepare.
void PrepareProcess() {}

}  // namespace platform
