// The names of a replacement's temporary files and their removal (TemporaryFiles.h).
#include "TemporaryFiles.h"

#include <cstdlib>

namespace platform {

namespace {
// Writes a process id into a temporary file's name and reads it back; both directions share this
// suffix, so they stay in step.
constexpr std::string_view kSuffix = ".tmp";
}

std::string TemporaryNameBeside(const std::string& path, unsigned long processId) {
  return path + "." + std::to_string(processId) + std::string(kSuffix);
}

std::optional<unsigned long> TemporaryOwner(std::string_view name, std::string_view base) {
  // The length check comes first, so that the index after it stays inside name; FILE.12.tmp with
  // base FILE yields 12.
  if (name.size() <= base.size() + 1 + kSuffix.size() || name.substr(0, base.size()) != base ||
      name[base.size()] != '.' || name.substr(name.size() - kSuffix.size()) != kSuffix)
    return std::nullopt;
  const std::string digits(
      name.substr(base.size() + 1, name.size() - base.size() - 1 - kSuffix.size()));
  // Nine digits at most fit even an unsigned long of 32 bits.
  if (digits.empty() || digits.size() > 9 ||
      digits.find_first_not_of("0123456789") != std::string::npos)
    return std::nullopt;
  return std::strtoul(digits.c_str(), nullptr, 10);
}

}  // namespace platform
