// The X tools a test uses to look at an X server and type into it as a user would: xdotool,
// xwininfo, xprop and ImageMagick's import. Both desktop suites use them: the Qt program on the
// Xvfb server a test starts itself, the Windows program under Wine on the server the script
// gave it. Every tool run is bounded.
#pragma once

#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "tests/support/Screenshot.h"
#include "tests/support/TempFolder.h"

using WindowId = unsigned long;

struct WindowInfo {
  Rect Geometry;
  bool Mapped = false;  // on screen (xwininfo: IsViewable)
};

class XTools {
 public:
  // Display is the value for DISPLAY, such as ":3"; "" leaves the tools the DISPLAY this
  // process has.
  explicit XTools(std::string Display = "");
  XTools(const XTools&) = delete;
  XTools& operator=(const XTools&) = delete;

  const std::string& Display() const { return display_; }

  // Runs an X tool against the display and returns its standard output.
  std::string Tool(const std::vector<std::string>& argv) const;

  // Windows whose name matches the regular expression, mapped ones only or all.
  std::vector<WindowId> FindVisible(const std::string& namePattern) const;
  std::vector<WindowId> FindAll(const std::string& namePattern) const;
  bool IsVisible(WindowId window) const;
  WindowId FocusedWindow() const;
  WindowInfo Info(WindowId window) const;  // throws when the window is not there
  std::optional<WindowInfo> InfoIfThere(WindowId window) const;
  // The value part of one property as xprop prints it ("" when the window has none).
  std::string Property(WindowId window, const std::string& name) const;
  // The window this one is transient for (a box's owner), 0 for none.
  WindowId TransientFor(WindowId window) const;
  std::pair<int, int> ScreenSize() const;

  // Key presses as xdotool names them ("Return", "Tab", "space", "alt+a"), typed one after the
  // other into the focused window as a user types them (the X test extension). A key sent to a
  // window as an event of its own would arrive without its release when the window closes on
  // the press; Wine then takes the key for held down.
  void Keys(const std::vector<std::string>& keys) const;
  void MoveWindow(WindowId window, int left, int top) const;
  // Changes a property of the root window: a harmless event that watchers can wait for.
  void TouchRootProperty(int value) const;

  // The whole screen now; name tells the image files of one test apart.
  Screenshot Capture(const std::string& name) const;
  std::string FilePath(const std::string& name) const { return files_.File(name); }
  // Copies the screenshots into folder, which it makes, and says where.
  void KeepFiles(const std::string& folder) const;

 private:
  std::string display_;
  TempFolder files_;  // the tools' output, the screenshots
};
