// Which desktop a run gets: the system's own where a user can see it, headless otherwise.
#include <memory>

#include "platform/desktop/Desktop.h"
#include "desktop/HeadlessDesktop.h"
#include "desktop/NativeDesktop.h"

namespace platform {

std::unique_ptr<Desktop> CreateSystemDesktop(int& argc, char** argv) {
  if (std::unique_ptr<Desktop> native = TryCreateNativeDesktop(argc, argv)) return native;
  return std::make_unique<HeadlessDesktop>();
}

}  // namespace platform
