// The switch of the program's test builds, read the same way on both systems:
//   QUILLOMAR_FAULT=N:WHAT
// N is the number of the file call to fail (0 fails nothing) and WHAT the kind of failure,
// ENOSPC, EIO, EACCES, or KILL for the process ending there. Each system's switch maps the kind
// to its own error.
#pragma once

#include <cstdlib>
#include <optional>
#include <string>

struct FaultSetting {
  long call = 0;
  std::string kind;
};

// The setting, or nullopt when the variable is not set. A setting that cannot be read is said
// through Say and ends the process with 2: a test must never run unfailed by mistake.
template <class Say>
std::optional<FaultSetting> ReadFaultSetting(Say say) {
  const char* setting = std::getenv("QUILLOMAR_FAULT");
  if (!setting) return std::nullopt;
  const std::string value = setting;
  const std::size_t colon = value.find(':');
  FaultSetting fault;
  fault.call = std::atol(value.substr(0, colon).c_str());
  fault.kind = colon == std::string::npos ? "" : value.substr(colon + 1);
  const bool known = fault.call == 0 || fault.kind == "ENOSPC" || fault.kind == "EIO" ||
                     fault.kind == "EACCES" || fault.kind == "KILL";
  if (!known) {
    say("fault injection: cannot read QUILLOMAR_FAULT=" + value + "\n");
    std::_Exit(2);
  }
  return fault;
}
