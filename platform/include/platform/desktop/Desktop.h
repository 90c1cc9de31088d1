// The one interface through which the program reaches the desktop: its window, the message
// boxes, the beep, the start timer and the message loop. No toolkit type appears here.
// Implementations: Qt Widgets (a real display), Win32 (Windows), headless (no display),
// scripted (tests).
//
// platform/desktop/ holds this interface, the rules of the message boxes that every desktop
// draws from (BoxRules.h), the headless and the Qt desktop and the choice among them
// (SystemDesktop.cpp). The Win32 desktop lives with the rest of the Windows side in win32/.
// Only this folder and win32/ know which toolkit draws a window.
#pragma once

#include <functional>
#include <memory>
#include <string>

namespace platform {

// The buttons a message box offers and the answer it gives; the keys, the order and the default
// of each kind of box are in desktop/BoxRules.h.
enum class TMsgDlgButtons { OK, OKAbort, AbortRetry };
enum class TModalResult { mrNone, mrOk, mrAbort, mrRetry };

std::string ModalResultName(TModalResult Result);

struct WindowSpec {
  std::string Caption;
  int Width = 0;
  int Height = 0;
  std::string LabelCaption;
  int LabelLeft = 0, LabelTop = 0, LabelWidth = 0, LabelHeight = 0;
  int LabelFontPixels = 0;  // height of the label's characters
  bool LabelBold = false;
  bool StayOnTop = false;
  int Left = 0, Top = 0;     // used when not centred
  bool ScreenCenter = false; // centred on the screen when first shown
};

struct WindowPosition {
  int Left = 0;
  int Top = 0;
};

// A modal error message box with the buttons, caption and icon that RulesFor(Buttons) gives,
// placed with its top-left corner at (X, Y).
struct MessageBoxSpec {
  std::string Text;  // lines joined with CR LF, none at the end
  TMsgDlgButtons Buttons = TMsgDlgButtons::OK;
  int X = 0;
  int Y = 0;
};

class Desktop {
 public:
  virtual ~Desktop() = default;

  // "qt", "headless" or "scripted": which implementation runs.
  virtual std::string Name() const = 0;

  // The form window. Created once, before it is shown; its geometry (centred when asked) is
  // known from creation on, shown or not.
  virtual void CreateFormWindow(const WindowSpec& Window) = 0;
  virtual WindowPosition FormPosition() const = 0;
  virtual void ShowFormWindow() = 0;
  // 0 is fully transparent (nothing is seen), 255 opaque.
  virtual void SetFormAlpha(int Alpha) = 0;

  virtual void Beep() = 0;
  virtual TModalResult ShowMessageBox(const MessageBoxSpec& Box) = 0;
  // The application's standard error box: the message, the stop icon, OK, Title as caption.
  virtual void ShowErrorBox(const std::string& Message, const std::string& Title) = 0;

  // One repeating message timer (the program needs only one). Ticks arrive from the loop.
  virtual void StartTimer(int IntervalMs, std::function<void()> OnTick) = 0;
  virtual void StopTimer() = 0;
  // Runs until QuitLoop, or until nothing can happen any more (no timer and no visible window).
  virtual void RunLoop() = 0;
  virtual void QuitLoop() = 0;
};

// The desktop this process should use: on Windows the Win32 one where a user sees the windows;
// Qt when a display is there and can be opened (and Qt is built in); headless otherwise. argc and
// argv must outlive the desktop.
std::unique_ptr<Desktop> CreateSystemDesktop(int& argc, char** argv);

}  // namespace platform
