// A fresh program folder holding a copy of the real program, run as a calling script runs it.
#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <string>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

class ProgramFolder {
 public:
  ProgramFolder();
  // A program folder holding a copy of another build of the program, named as the program.
  explicit ProgramFolder(const std::string& binary);
  // A file in the program folder ("" for the folder itself, ending in a separator).
  std::string File(const std::string& name) const { return (folder_ / name).string(); }

  // Runs the program with no display and waits for it (bounded); the exit code, or nullopt when
  // it had to be killed.
  std::optional<int> Run(std::optional<std::string> commandString,
                         std::chrono::milliseconds limit = std::chrono::seconds(20),
                         const std::map<std::string, std::optional<std::string>>& extraEnv = {});
  // Starts the program in the same environment as Run (extraEnv may name a display) and returns
  // at once, so that a test can answer its message boxes; the caller waits for it.
  ChildProcess Start(std::optional<std::string> commandString,
                     const std::map<std::string, std::optional<std::string>>& extraEnv = {});
  std::chrono::milliseconds LastRunTime() const { return lastRunTime_; }
  std::string Stderr() const { return ReadFileBytes(root_.File("stderr.txt")); }
  std::string Stdout() const { return ReadFileBytes(root_.File("stdout.txt")); }

 private:
  ChildProcess::Options RunOptions(
      const std::optional<std::string>& commandString,
      const std::map<std::string, std::optional<std::string>>& extraEnv) const;

  TempFolder root_;             // holds the program folder and, outside it, the run's stderr
  std::filesystem::path folder_;
  std::chrono::milliseconds lastRunTime_{0};
};
