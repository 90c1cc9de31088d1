// An X server of the test's own (Xvfb, on a display number it finds free itself) and the X tools
// that look at it and type into it as a user would: xdotool, xwininfo, xprop, xev and import.
// Every tool run and every wait is bounded; the server is stopped by its own id at the end.
#pragma once

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "tests/gui/Screenshot.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

using WindowId = unsigned long;

struct WindowInfo {
  Rect Geometry;
  bool Mapped = false;  // on screen (xwininfo: IsViewable)
};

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

  // Runs an X tool against this display and returns its standard output.
  std::string Tool(const std::vector<std::string>& argv) const;

  // Windows whose name matches the regular expression, mapped ones only or all.
  std::vector<WindowId> FindVisible(const std::string& namePattern) const;
  std::vector<WindowId> FindAll(const std::string& namePattern) const;
  WindowId FocusedWindow() const;
  WindowInfo Info(WindowId window) const;
  // The value part of one property as xprop prints it ("" when the window has none).
  std::string Property(WindowId window, const std::string& name) const;
  // The window this one is transient for (a box's owner), 0 for none.
  WindowId TransientFor(WindowId window) const;

  // Key presses as xdotool names them, typed one after the other into the focused window.
  void Keys(const std::vector<std::string>& keys) const;
  void MoveWindow(WindowId window, int left, int top) const;
  // Changes a property of the root window: a harmless event that watchers can wait for.
  void TouchRootProperty(int value) const;

  // The whole screen now; name tells the image files of one test apart.
  Screenshot Capture(const std::string& name) const;
  std::string FilePath(const std::string& name) const { return files_.File(name); }
  // Copies the screenshots and the server's log into folder, which it makes, and says where.
  void KeepFiles(const std::string& folder) const;

 private:
  TempFolder files_;  // the display number, the tools' output, the screenshots
  std::unique_ptr<ChildProcess> server_;
  std::string display_;
};

// Records every window mapped on the display (xev on the root window) from its start until
// Stop, so that a test sees even a window that was on screen for an instant.
class MapWatcher {
 public:
  explicit MapWatcher(const XvfbServer& server);  // returns once it is watching
  // Waits until every event before the call has reached the watcher, then stops it.
  void Stop();
  std::vector<WindowId> MappedWindows() const;

 private:
  // Touches the root property and waits until the watcher reports it.
  bool Sync(std::chrono::milliseconds limit);

  const XvfbServer& server_;
  std::string logFile_;
  std::unique_ptr<ChildProcess> xev_;
  int probes_ = 0;
};

// A DISPLAY value that names no X server on this machine.
std::string AbsentDisplay();

// True once the process has ended; it is left for ChildProcess::Wait to collect.
bool HasEnded(pid_t pid);
