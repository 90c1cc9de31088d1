// The scrub as a caller of the library meets it: the bytes the program would write for the same
// command string and input file, with every box answered by its default button.
#pragma once

#include <optional>
#include <string>
#include <string_view>

struct CallerOutcome {
  std::string Status;                 // the status file's bytes
  bool Succeeded = false;             // the status says SUCCESS
  std::optional<std::string> Output;  // the output file's bytes; none when no output is written
};

// CodePage: a Windows code page number, 0 for the system's. Raises only std::bad_alloc.
CallerOutcome ScrubForCaller(const std::string& CommStr, std::string_view Text, unsigned CodePage);
