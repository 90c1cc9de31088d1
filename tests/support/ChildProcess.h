// Processes the tests start: the program itself, and helpers that hold a file open or locked.
// Each is killed by its own id if it is still there at the end; every wait is bounded.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <functional>
#include <map>
#include <optional>
#include <string>
#include <vector>

class ChildProcess {
 public:
  struct Options {
    std::vector<std::string> Argv;
    std::map<std::string, std::optional<std::string>> Env;  // nullopt: unset
    std::string StdinFile, StdoutFile, StderrFile;          // empty: /dev/null
    bool StdoutAppend = false;
  };

  explicit ChildProcess(const Options& options);
  ~ChildProcess();
  ChildProcess(ChildProcess&& other) noexcept : pid_(other.pid_), reaped_(other.reaped_) {
    other.pid_ = -1;
  }
  ChildProcess(const ChildProcess&) = delete;
  ChildProcess& operator=(const ChildProcess&) = delete;

  pid_t Pid() const { return pid_; }
  // The exit code, or nullopt when it did not end in time (it is then killed).
  std::optional<int> Wait(std::chrono::milliseconds limit);
  void Kill();

 private:
  pid_t pid_ = -1;
  bool reaped_ = false;
};

// A `sleep` that holds path open for writing (appending, so the file is not changed).
ChildProcess HoldOpen(const std::string& path);
// Waits until some process has path open, so that the test does not race the holder's start.
bool WaitUntilOpened(pid_t holder, const std::string& path, std::chrono::milliseconds limit);
// Looks every 20 ms until done is true; false when limit passed first.
bool WaitUntil(const std::function<bool()>& done, std::chrono::milliseconds limit);
