// The desktop on a real display, drawn with Qt 6 Widgets: a stay-on-top form window with its
// label, modal error boxes whose buttons, default and Escape answer we choose ourselves, the
// beep, one message timer and the loop. Qt types are only forward-declared here, so code that
// merely picks a desktop compiles without Qt's headers.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/desktop/Desktop.h"

class QApplication;
class QEventLoop;
class QTimer;

namespace platform {

class QtFormWindow;

class QtDesktop : public Desktop {
 public:
  // Builds the QApplication from the program's name (argv[0]) alone: the other arguments are
  // the program's data, which Qt must neither take for its own options ("-platform x" would
  // abort, "-reverse" mirror the window) nor remove from argv. Qt aborts the process when no
  // platform plugin starts: prefer TryCreateQtDesktop, which makes it fall back instead.
  QtDesktop(int& argc, char** argv);
  ~QtDesktop() override;

  QtDesktop(const QtDesktop&) = delete;
  QtDesktop& operator=(const QtDesktop&) = delete;

  std::string Name() const override { return "qt"; }

  void CreateFormWindow(const WindowSpec& Window) override;
  WindowPosition FormPosition() const override;
  void ShowFormWindow() override;
  void SetFormAlpha(int Alpha) override;

  void Beep() override;
  TModalResult ShowMessageBox(const MessageBoxSpec& Box) override;
  void ShowErrorBox(const std::string& Message, const std::string& Title) override;

  void StartTimer(int IntervalMs, std::function<void()> OnTick) override;
  void StopTimer() override;
  void RunLoop() override;
  void QuitLoop() override;

  // The Qt platform plugin in use ("xcb", "wayland", "offscreen", ...).
  std::string PlatformName() const;

 private:
  // Maps or unmaps the window: it is on screen only when shown and not fully transparent.
  void UpdateFormVisibility();
  // Ends a running loop once nothing can happen any more: no timer and no visible window.
  void QuitIfIdle();
  bool AnyWindowVisible() const;

  // What QApplication gets for argc/argv; it keeps references to them for its lifetime.
  std::string qtProgramName_;
  std::vector<char*> qtArgv_;
  int qtArgc_ = 1;
  std::unique_ptr<QApplication> app_;
  std::unique_ptr<QtFormWindow> form_;
  std::unique_ptr<QTimer> timer_;
  std::function<void()> onTick_;
  QEventLoop* loop_ = nullptr;  // the loop RunLoop is in, if any
  bool quitPending_ = false;    // QuitLoop came before RunLoop
  bool formShown_ = false;      // ShowFormWindow was called
  int alpha_ = 0;               // the window starts fully transparent
};

// The platform list to hand Qt for the display named in the environment, each entry falling
// back to the next, the last being "offscreen" so a display that cannot be opened never aborts
// the process: "xcb;offscreen" when DISPLAY is set, "wayland;xcb;offscreen" when only
// WAYLAND_DISPLAY is, "" when neither (or both empty) names a display.
std::string QtPlatformRequest(const char* Display, const char* WaylandDisplay);

// The Qt desktop when the environment names a display and Qt can open it; nullptr otherwise
// (no display named, or Qt fell back to "offscreen"/"minimal", where a modal box would block for
// ever). A QT_QPA_PLATFORM the user set is respected.
std::unique_ptr<Desktop> TryCreateQtDesktop(int& argc, char** argv);

}  // namespace platform
