#include "platform/Exceptions.h"

#include <cstring>

namespace platform {

std::string FileErrorMessage(const std::string& action, const std::string& path, int errnum) {
  return "Cannot " + action + " file \"" + path + "\". " + std::strerror(errnum);
}

}  // namespace platform
