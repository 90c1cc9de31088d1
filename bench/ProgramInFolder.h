// The program as a calling script runs it: a copy of the binary in a fresh program folder of its
// own, RawData.txt written, the program started with the command string and waited for, and
// ModData.txt and ScrubSemaphore.txt read back. The folder is removed with the object.
#pragma once

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>

struct ProgramOutcome {
  std::string Status;                 // ScrubSemaphore.txt's bytes
  std::optional<std::string> Output;  // ModData.txt's bytes; none when the run wrote none
};

class ProgramInFolder {
 public:
  // Raises when the binary cannot be copied into a fresh folder.
  explicit ProgramInFolder(const std::filesystem::path& Binary);
  ~ProgramInFolder();
  ProgramInFolder(const ProgramInFolder&) = delete;
  ProgramInFolder& operator=(const ProgramInFolder&) = delete;

  // One run, start to finish. Raises when the program cannot be started, does not end within
  // Limit (it is then killed), or leaves no status file.
  ProgramOutcome Run(const std::string& Command, const std::string& Text,
                     std::chrono::milliseconds Limit);

 private:
  std::filesystem::path folder_;
  std::filesystem::path program_;
};
