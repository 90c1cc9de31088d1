// An X server of the test's own (Xvfb, on a display number it finds free itself), looked at and
// typed into with the X tools of tests/support/XTools.h, and a watcher of the windows mapped on
// it (xev). Every wait is bounded; the server is stopped by its own id at the end.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/XTools.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

class XvfbServer {
 public:
  static constexpr int ScreenWidth = 1280;
  static constexpr int ScreenHeight = 1024;

  XvfbServer();  // throws when the server does not come up
  ~XvfbServer();
  XvfbServer(const XvfbServer&) = delete;
  XvfbServer& operator=(const XvfbServer&) = delete;

  // The value for DISPLAY, such as ":3".
  const std::string& Display() const { return display_; }
  // Copies the server's log into folder, which it makes.
  void KeepLog(const std::string& folder) const;

 private:
  TempFolder files_;  // the display number, the server's log
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};

// Records every window mapped on the display (xev on the root window) from its start until
// Stop, so that a test sees even a window that was on screen for an instant.
class MapWatcher {
 public:
  explicit MapWatcher(const XTools& x);  // returns once it is watching
  // Waits until every event before the call has reached the watcher, then stops it.
  void Stop();
  std::vector<WindowId> MappedWindows() const;

 private:
  // Touches the root property and waits until the watcher reports it.
  bool Sync(std::chrono::milliseconds limit);

  const XTools& x_;
  std::string logFile_;
  std::unique_ptr<ChildProcess> xev_;
  int probes_ = 0;
};

// A DISPLAY value that names no X server on this machine.
std::string AbsentDisplay();

// True once the process has ended; it is left for ChildProcess::Wait to collect.
bool HasEnded(pid_t pid);
