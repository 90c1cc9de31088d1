// The Linux side's own desktop: Qt, when the program is built with it.
#include "desktop/NativeDesktop.h"

#ifdef QUILLOMAR_WITH_QT
#include "desktop/QtDesktop.h"
#endif

namespace platform {

std::unique_ptr<Desktop> TryCreateNativeDesktop(int& argc, char** argv) {
#ifdef QUILLOMAR_WITH_QT
  // Qt only when the environment names a display that Qt can really open; an unattended run
  // without one must neither abort nor block in a box nobody can see.
  return TryCreateQtDesktop(argc, argv);
#else
  (void)argc;
  (void)argv;
  return nullptr;
#endif
}

}  // namespace platform
