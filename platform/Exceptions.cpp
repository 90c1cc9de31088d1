#include "platform/Exceptions.h"

#include <cstring>

namespace platform {

std::string FileErrorMessage(const std::string& action, const std::string& path, int errnum) {
  return "Cannot " + action + " file \"" + path + "\". " + std::strerror(errnum);
}

std::string NotRegularFileMessage(const std::string& action, const std::string& path,
                                  const std::string& whatItIs) {
  return "Cannot " + action + " file \"" + path + "\". It is " + whatItIs + ", not a regular file";
}

}  // namespace platform
