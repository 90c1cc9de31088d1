// The switch of the program's test builds, read the same way on both systems:
//   QUILLOMAR_FAULT=N:WHAT
// N is the number of the file call to fail (0 fails nothing) and WHAT the kind of failure,
// ENOSPC, EIO, EACCES, or KILL for the process ending there. Each system's switch maps the kind
// to its own error, and may know kinds of its own.
#pragma once

#include <algorithm>
#include <cstdlib>
#include <iterator>
#include <optional>
#include <string>

struct FaultSetting {
  long call = 0;
  std::string kind;
};

// The setting, or nullopt when the variable is not set. kinds: the switch's table of the kinds
// it knows, each with its name. A setting that cannot be read, or of a kind the switch does not
// know, is said through Say and ends the process with 2: a test must never run unfailed by
// mistake.
template <class Say, class Kinds>
std::optional<FaultSetting> ReadFaultSetting(Say say, const Kinds& kinds) {
  const char* setting = std::getenv("QUILLOMAR_FAULT");
  if (!setting) return std::nullopt;
  const std::string value = setting;
  const std::size_t colon = value.find(':');
  FaultSetting fault;
  fault.call = std::atol(value.substr(0, colon).c_str());
  fault.kind = colon == std::string::npos ? "" : value.substr(colon + 1);
  const bool known = fault.call == 0 ||
                     std::any_of(std::begin(kinds), std::end(kinds),
                                 [&](const auto& kind) { return fault.kind == kind.name; });
  if (!known) {
    say("fault injection: cannot read QUILLOMAR_FAULT=" + value + "\n");
    std::_Exit(2);
  }
  return fault;
}
