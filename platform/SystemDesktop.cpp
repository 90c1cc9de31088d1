#include <memory>

#include "platform/Desktop.h"
#include "platform/HeadlessDesktop.h"

#ifdef QUILLOMAR_WITH_QT
#include "platform/QtDesktop.h"
#endif

namespace platform {

std::unique_ptr<Desktop> CreateSystemDesktop(int& argc, char** argv) {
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
