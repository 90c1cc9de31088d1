// Which desktop a run gets: the system's own where a user can see it, headless otherwise.
#include <memory>

#include "platform/desktop/Desktop.h"
#include "platform/desktop/HeadlessDesktop.h"

#ifdef QUILLOMAR_WITH_QT
#include "platform/desktop/QtDesktop.h"
#endif
#ifdef _WIN32
#include "platform/win32/Win32Desktop.h"
#endif

namespace platform {

std::unique_ptr<Desktop> CreateSystemDesktop(int& argc, char** argv) {
#ifdef _WIN32
  // Windows draws with its own API wherever a user can see the windows.
  if (std::unique_ptr<Desktop> win32 = TryCreateWin32Desktop()) return win32;
#endif
#ifdef QUILLOMAR_WITH_QT
  // Qt only when the environment names a display that Qt can really open; an unattended run
  // without one must neither abort nor block in a box nobody can see.
  if (std::unique_ptr<Desktop> qt = TryCreateQtDesktop(argc, argv)) return qt;
#else
  (void)argc;
  (void)argv;
#endif
  return std::make_unique<HeadlessDesktop>();
}

}  // namespace platform
