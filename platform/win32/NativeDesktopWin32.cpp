// The Windows side's own desktop: the Win32 API.
#include "desktop/NativeDesktop.h"
#include "win32/Win32Desktop.h"

namespace platform {

std::unique_ptr<Desktop> TryCreateNativeDesktop(int&, char**) {
  // Windows draws with its own API wherever a user can see the windows.
  return TryCreateWin32Desktop();
}

}  // namespace platform
