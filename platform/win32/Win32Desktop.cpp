// The desktop on Windows with the Win32 API alone: the form's window, its label, the error boxes
// and the timer (Win32Desktop.h).
#include "win32/Win32Desktop.h"

#include <algorithm>
#include <span>
#include <vector>

#include "platform/desktop/BoxRules.h"

#include "platform/win32/ResourceIds.h"
#include "win32/Win32.h"

namespace platform {
namespace {

constexpr wchar_t kFormClassName[] = L"QuillomarForm";
constexpr UINT_PTR kTimerId = 1;
constexpr int kLabelId = 100;
constexpr WORD kIconId = 200;
constexpr WORD kTextId = 201;
// The system's arrow cursor (IDC_ARROW) for the wide API.
const LPCWSTR kArrowCursor = MAKEINTRESOURCEW(32512);

HINSTANCE Instance() { return ::GetModuleHandleW(nullptr); }

// The program's own icon at the size the system draws it (SM_CXICON or SM_CXSMICON), from the
// program file's resources; the system's application icon if the file has none.
HICON ProgramIcon(int WidthMetric, int HeightMetric) {
  const HANDLE icon = ::LoadImageW(Instance(), MAKEINTRESOURCEW(QUILLOMAR_ICON_ID), IMAGE_ICON,
                                   ::GetSystemMetrics(WidthMetric),
                                   ::GetSystemMetrics(HeightMetric), LR_SHARED);
  return icon ? static_cast<HICON>(icon) : ::LoadIconW(nullptr, MAKEINTRESOURCEW(32512));
}

// The font of message boxes, at the given character height in pixels (0: its own) and weight.
HFONT CreateMessageFont(int PixelHeight, bool Bold) {
  LOGFONTW font{};
  NONCLIENTMETRICSW metrics{};
  metrics.cbSize = sizeof metrics;
  if (::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0))
    font = metrics.lfMessageFont;
  else
    ::GetObjectW(::GetStockObject(DEFAULT_GUI_FONT), sizeof font, &font);
  if (PixelHeight > 0) {
    font.lfHeight = -PixelHeight;
    font.lfWidth = 0;
  }
  if (Bold) font.lfWeight = FW_BOLD;
  return ::CreateFontIndirectW(&font);
}

// The form is designed in pixels at 96 dots per inch. The program tells the system it is DPI
// aware (its manifest), so the system no longer stretches it: its sizes and its label's font
// are scaled here to the system's DPI, taken when the form is made.
WindowSpec ScaledToSystemDpi(WindowSpec Window) {
  int dpi = 96;
  if (const HDC screen = ::GetDC(nullptr)) {
    dpi = ::GetDeviceCaps(screen, LOGPIXELSY);
    ::ReleaseDC(nullptr, screen);
  }
  if (dpi <= 0 || dpi == 96) return Window;
  for (int* pixels : {&Window.Width, &Window.Height, &Window.LabelLeft, &Window.LabelTop,
                      &Window.LabelWidth, &Window.LabelHeight, &Window.LabelFontPixels})
    *pixels = ::MulDiv(*pixels, dpi, 96);
  return Window;
}

// A dialog template built in memory: DLGTEMPLATE and its DLGITEMTEMPLATEs, word by word. Sizes
// and places are left 0: the dialog lays itself out in pixels when it starts.
class DialogTemplate {
 public:
  DialogTemplate(DWORD Style, DWORD ExStyle, const std::wstring& Title) {
    AddDword(Style);
    AddDword(ExStyle);
    countAt_ = words_.size();
    words_.push_back(0);                          // number of items
    AddZeros(4);                                  // x, y, cx, cy
    words_.push_back(0);                          // no menu
    words_.push_back(0);                          // the standard dialog class
    AddString(Title);
  }

  // ClassAtom: 0x0080 button, 0x0082 static.
  void AddItem(DWORD Style, WORD Id, WORD ClassAtom, const std::wstring& Text) {
    if (words_.size() % 2) words_.push_back(0);  // each item starts on a DWORD boundary
    AddDword(Style | WS_CHILD | WS_VISIBLE);
    AddDword(0);
    AddZeros(4);
    words_.push_back(Id);
    words_.push_back(0xFFFF);
    words_.push_back(ClassAtom);
    AddString(Text);
    words_.push_back(0);  // no creation data
    ++words_[countAt_];
  }

  const DLGTEMPLATE* Get() const { return reinterpret_cast<const DLGTEMPLATE*>(words_.data()); }

 private:
  void AddZeros(int Count) {
    for (int k = 0; k < Count; ++k) words_.push_back(0);
  }
  void AddDword(DWORD Value) {
    words_.push_back(LOWORD(Value));
    words_.push_back(HIWORD(Value));
  }
  void AddString(const std::wstring& Text) {
    words_.insert(words_.end(), Text.begin(), Text.end());
    words_.push_back(0);
  }

  std::vector<WORD> words_;
  std::size_t countAt_ = 0;
};

constexpr WORD kButtonClass = 0x0080;
constexpr WORD kStaticClass = 0x0082;

// The system's icon (IDI_ERROR for the wide API).
LPCWSTR SystemIcon(BoxIcon Icon) {
  switch (Icon) {
    case BoxIcon::Error: return MAKEINTRESOURCEW(32513);
  }
  return MAKEINTRESOURCEW(32513);
}

// The control id of each answer's button: the ids a dialog manager knows, so that Enter and
// Escape arrive as IDOK and IDCANCEL as they do in any message box.
int ButtonId(TModalResult Answer) {
  switch (Answer) {
    case TModalResult::mrOk: return IDOK;
    case TModalResult::mrAbort: return IDABORT;
    case TModalResult::mrRetry: return IDRETRY;
    case TModalResult::mrNone: break;
  }
  return 0;
}

// What an open error box knows while it runs.
struct ErrorBox {
  std::wstring Text;
  BoxRules Rules;
  int X, Y;
  HFONT Font;
};

// Sizes and places the box's controls in pixels from the font and the text, as a message box
// looks: the icon top left, the text beside it, the buttons in a row centred below; then puts
// the box with its top-left corner at (X, Y) and the focus on the default button.
void LayOutErrorBox(HWND Dialog, const ErrorBox& Box) {
  const std::span<const BoxButton> buttons = Box.Rules.Row();
  for (HWND child = ::GetWindow(Dialog, GW_CHILD); child; child = ::GetWindow(child, GW_HWNDNEXT))
    ::SendMessageW(child, WM_SETFONT, reinterpret_cast<WPARAM>(Box.Font), FALSE);
  ::SetDlgItemTextW(Dialog, kTextId, Box.Text.c_str());
  const HICON icon = ::LoadIconW(nullptr, SystemIcon(Box.Rules.Icon));
  ::SendDlgItemMessageW(Dialog, kIconId, STM_SETICON, reinterpret_cast<WPARAM>(icon), 0);

  HDC dc = ::GetDC(Dialog);
  HGDIOBJ previous = ::SelectObject(dc, Box.Font);
  TEXTMETRICW metrics{};
  ::GetTextMetricsW(dc, &metrics);
  RECT text{0, 0, 0, 0};
  ::DrawTextW(dc, Box.Text.c_str(), static_cast<int>(Box.Text.size()), &text,
              DT_CALCRECT | DT_NOPREFIX | DT_EXPANDTABS);
  int buttonWidth = 0;
  for (const BoxButton& b : buttons) {
    RECT caption{0, 0, 0, 0};
    const std::wstring text = win32::Widen(std::string(b.Text));
    ::DrawTextW(dc, text.c_str(), -1, &caption, DT_CALCRECT | DT_SINGLELINE);
    buttonWidth = std::max<int>(buttonWidth, caption.right);
  }
  ::SelectObject(dc, previous);
  ::ReleaseDC(Dialog, dc);

  // Dialog units of the font: a quarter of the average character width, an eighth of its height.
  const int unitX = std::max<int>(1, metrics.tmAveCharWidth);
  const int unitY = std::max<int>(1, metrics.tmHeight);
  const int marginX = 7 * unitX / 4, marginY = 7 * unitY / 8;
  const int iconSize = ::GetSystemMetrics(SM_CXICON);
  buttonWidth = std::max(50 * unitX / 4, buttonWidth + 2 * unitX);
  const int buttonHeight = 14 * unitY / 8;
  const int buttonGap = 4 * unitX / 4;

  const int textLeft = marginX + iconSize + marginX;
  const int textHeight = std::max<int>(text.bottom, iconSize);
  const int row = static_cast<int>(buttons.size()) * buttonWidth +
                  (static_cast<int>(buttons.size()) - 1) * buttonGap;
  const int clientWidth = std::max<int>(textLeft + text.right + marginX, row + 2 * marginX);
  const int buttonsTop = marginY + textHeight + marginY;
  const int clientHeight = buttonsTop + buttonHeight + marginY;

  ::MoveWindow(::GetDlgItem(Dialog, kIconId), marginX, marginY, iconSize, iconSize, FALSE);
  ::MoveWindow(::GetDlgItem(Dialog, kTextId), textLeft,
               marginY + (textHeight - text.bottom) / 2, text.right, text.bottom, FALSE);
  int left = (clientWidth - row) / 2;
  for (const BoxButton& b : buttons) {
    ::MoveWindow(::GetDlgItem(Dialog, ButtonId(b.Answer)), left, buttonsTop, buttonWidth,
                 buttonHeight, FALSE);
    left += buttonWidth + buttonGap;
  }

  RECT frame{0, 0, clientWidth, clientHeight};
  ::AdjustWindowRectEx(&frame, static_cast<DWORD>(::GetWindowLongW(Dialog, GWL_STYLE)), FALSE,
                       static_cast<DWORD>(::GetWindowLongW(Dialog, GWL_EXSTYLE)));
  ::SetWindowPos(Dialog, nullptr, Box.X, Box.Y, frame.right - frame.left,
                 frame.bottom - frame.top, SWP_NOZORDER | SWP_NOACTIVATE);

  // Enter presses the focused button: the default one until Tab moves the focus.
  const int defaultId = ButtonId(Box.Rules.Default);
  const HWND defaultButton = ::GetDlgItem(Dialog, defaultId);
  ::SendMessageW(Dialog, DM_SETDEFID, static_cast<WPARAM>(defaultId), 0);
  ::SendMessageW(Dialog, WM_NEXTDLGCTL, reinterpret_cast<WPARAM>(defaultButton), TRUE);
}

INT_PTR CALLBACK ErrorBoxProc(HWND Dialog, UINT Message, WPARAM WParam, LPARAM LParam) {
  auto* box = reinterpret_cast<ErrorBox*>(::GetWindowLongPtrW(Dialog, DWLP_USER));
  switch (Message) {
    case WM_INITDIALOG:
      ::SetWindowLongPtrW(Dialog, DWLP_USER, LParam);
      LayOutErrorBox(Dialog, *reinterpret_cast<ErrorBox*>(LParam));
      return FALSE;  // the focus is set already
    case WM_COMMAND: {
      if (!box) return FALSE;
      const int id = LOWORD(WParam);
      // Escape and the close box both come as IDCANCEL; the rules give them one answer.
      if (id == IDCANCEL) {
        if (box->Rules.Escape != TModalResult::mrNone)
          ::EndDialog(Dialog, static_cast<INT_PTR>(box->Rules.Escape));
        return TRUE;
      }
      for (const BoxButton& b : box->Rules.Row()) {
        if (ButtonId(b.Answer) == id) {
          ::EndDialog(Dialog, static_cast<INT_PTR>(b.Answer));
          return TRUE;
        }
      }
      return TRUE;  // a command of a button the box does not have (Enter sends IDOK by default)
    }
  }
  return FALSE;
}

class Win32Desktop : public Desktop {
 public:
  Win32Desktop() {
    WNDCLASSEXW windowClass{};
    windowClass.cbSize = sizeof windowClass;
    windowClass.lpfnWndProc = &Win32Desktop::FormProc;
    windowClass.hInstance = Instance();
    // In the caption, the taskbar and Alt+Tab; the boxes, owned by the form, go with it there.
    windowClass.hIcon = ProgramIcon(SM_CXICON, SM_CYICON);
    windowClass.hIconSm = ProgramIcon(SM_CXSMICON, SM_CYSMICON);
    windowClass.hCursor = ::LoadCursorW(nullptr, kArrowCursor);
    windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
    windowClass.lpszClassName = kFormClassName;
    classRegistered_ = ::RegisterClassExW(&windowClass) != 0;
    boxFont_ = CreateMessageFont(0, false);
  }

  ~Win32Desktop() override {
    StopTimer();
    if (form_) ::DestroyWindow(form_);
    if (labelFont_) ::DeleteObject(labelFont_);
    if (boxFont_) ::DeleteObject(boxFont_);
    if (classRegistered_) ::UnregisterClassW(kFormClassName, Instance());
  }

  Win32Desktop(const Win32Desktop&) = delete;
  Win32Desktop& operator=(const Win32Desktop&) = delete;

  // Whether a window can be made at all: a hidden one, made and destroyed at once.
  bool CanShowWindows() const {
    if (!classRegistered_) return false;
    const HWND probe = ::CreateWindowExW(0, kFormClassName, L"", WS_POPUP, 0, 0, 1, 1, nullptr,
                                         nullptr, Instance(), nullptr);
    if (!probe) return false;
    ::DestroyWindow(probe);
    return true;
  }

  std::string Name() const override { return "win32"; }

  void CreateFormWindow(const WindowSpec& Designed) override {
    const WindowSpec Window = ScaledToSystemDpi(Designed);
    left_ = Window.Left;
    top_ = Window.Top;
    if (Window.ScreenCenter) {
      left_ = (::GetSystemMetrics(SM_CXSCREEN) - Window.Width) / 2;
      top_ = (::GetSystemMetrics(SM_CYSCREEN) - Window.Height) / 2;
    }
    stayOnTop_ = Window.StayOnTop;
    // Layered, so that its transparency is the system's: at 0 nothing of it is seen.
    const DWORD exStyle = WS_EX_LAYERED | (Window.StayOnTop ? WS_EX_TOPMOST : 0);
    const DWORD style = WS_OVERLAPPED | WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX;
    form_ = ::CreateWindowExW(exStyle, kFormClassName, win32::Widen(Window.Caption).c_str(), style,
                              left_, top_, Window.Width, Window.Height, nullptr, nullptr, Instance(),
                              this);
    if (!form_) return;
    labelFont_ = CreateMessageFont(Window.LabelFontPixels, Window.LabelBold);
    const HWND label = ::CreateWindowExW(
        0, L"STATIC", win32::Widen(Window.LabelCaption).c_str(),
        WS_CHILD | WS_VISIBLE | SS_CENTER | SS_NOPREFIX, Window.LabelLeft, Window.LabelTop,
        Window.LabelWidth, Window.LabelHeight, form_, reinterpret_cast<HMENU>(kLabelId), Instance(),
        nullptr);
    if (label) ::SendMessageW(label, WM_SETFONT, reinterpret_cast<WPARAM>(labelFont_), FALSE);
    ApplyAlpha();
  }

  WindowPosition FormPosition() const override {
    RECT r{};
    if (form_ && ::GetWindowRect(form_, &r)) return {r.left, r.top};
    return {left_, top_};
  }

  void ShowFormWindow() override {
    if (!form_) return;
    ::ShowWindow(form_, SW_SHOWNORMAL);
    ::UpdateWindow(form_);
  }

  void SetFormAlpha(int Alpha) override {
    alpha_ = std::clamp(Alpha, 0, 255);
    ApplyAlpha();
  }

  void Beep() override { ::MessageBeep(MB_OK); }

  TModalResult ShowMessageBox(const MessageBoxSpec& Box) override {
    const BoxRules rules = RulesFor(Box.Buttons);
    DWORD style = WS_POPUP | WS_CAPTION | DS_MODALFRAME | DS_SETFOREGROUND;
    if (rules.HasCloseButton) style |= WS_SYSMENU;
    // The form stays on top of other programs; its box must not fall behind it.
    DialogTemplate dialog(style, stayOnTop_ ? WS_EX_TOPMOST : 0,
                          win32::Widen(std::string(rules.Caption)));
    dialog.AddItem(SS_ICON, kIconId, kStaticClass, L"");
    dialog.AddItem(SS_LEFT | SS_NOPREFIX, kTextId, kStaticClass, L"");
    bool first = true;
    for (const BoxButton& b : rules.Row()) {
      const DWORD kind = b.Answer == rules.Default ? BS_DEFPUSHBUTTON : BS_PUSHBUTTON;
      dialog.AddItem(kind | WS_TABSTOP | (first ? WS_GROUP : 0),
                     static_cast<WORD>(ButtonId(b.Answer)), kButtonClass,
                     win32::Widen(std::string(b.Text)));
      first = false;
    }
    ErrorBox box{win32::Widen(Box.Text), rules, Box.X, Box.Y, boxFont_};
    const INT_PTR answer = ::DialogBoxIndirectParamW(Instance(), dialog.Get(), form_,
                                                     &ErrorBoxProc, reinterpret_cast<LPARAM>(&box));
    if (answer <= 0) return TModalResult::mrNone;  // the box could not be shown
    return static_cast<TModalResult>(answer);
  }

  void ShowErrorBox(const std::string& Message, const std::string& Title) override {
    ::MessageBoxW(form_, win32::Widen(Message).c_str(), win32::Widen(Title).c_str(),
                  MB_OK | MB_ICONSTOP | (stayOnTop_ ? MB_TOPMOST : 0));
  }

  void StartTimer(int IntervalMs, std::function<void()> OnTick) override {
    // A message timer with no interval never fires.
    if (IntervalMs <= 0) {
      StopTimer();
      return;
    }
    onTick_ = std::move(OnTick);
    // Without a form window the timer is the thread's, its ticks picked up in RunLoop.
    timer_ = ::SetTimer(form_, form_ ? kTimerId : 0, static_cast<UINT>(IntervalMs), nullptr);
  }

  void StopTimer() override {
    if (timer_) ::KillTimer(form_, timer_);
    timer_ = 0;
    onTick_ = nullptr;
  }

  void RunLoop() override {
    while (!quit_ && (timer_ || FormVisible())) {
      MSG message;
      if (::GetMessageW(&message, nullptr, 0, 0) <= 0) break;
      if (message.message == WM_TIMER && !message.hwnd && message.wParam == timer_ && !form_) {
        Tick();
        continue;
      }
      ::TranslateMessage(&message);
      ::DispatchMessageW(&message);
    }
    quit_ = false;
  }

  void QuitLoop() override {
    // A flag rather than WM_QUIT: a quit message would also end a box that is open at the time.
    quit_ = true;
    ::PostThreadMessageW(::GetCurrentThreadId(), WM_NULL, 0, 0);
  }

 private:
  static LRESULT CALLBACK FormProc(HWND Window, UINT Message, WPARAM WParam, LPARAM LParam) {
    if (Message == WM_NCCREATE) {
      const auto* create = reinterpret_cast<const CREATESTRUCTW*>(LParam);
      ::SetWindowLongPtrW(Window, GWLP_USERDATA,
                          reinterpret_cast<LONG_PTR>(create->lpCreateParams));
    }
    auto* self = reinterpret_cast<Win32Desktop*>(::GetWindowLongPtrW(Window, GWLP_USERDATA));
    switch (Message) {
      case WM_TIMER:
        if (self && WParam == kTimerId) {
          self->Tick();
          return 0;
        }
        break;
      case WM_CLOSE:
        // Closing the main form ends the application; the window itself lives on, hidden, as
        // long as the desktop does.
        if (self) {
          ::ShowWindow(Window, SW_HIDE);
          self->QuitLoop();
        }
        return 0;
    }
    return ::DefWindowProcW(Window, Message, WParam, LParam);
  }

  void Tick() {
    auto tick = onTick_;  // the handler may stop or restart the timer
    if (tick) tick();
  }

  void ApplyAlpha() {
    if (form_)
      ::SetLayeredWindowAttributes(form_, 0, static_cast<BYTE>(alpha_), LWA_ALPHA);
  }

  bool FormVisible() const { return form_ && ::IsWindowVisible(form_); }

  bool classRegistered_ = false;
  HWND form_ = nullptr;
  HFONT labelFont_ = nullptr;
  HFONT boxFont_ = nullptr;
  int left_ = 0, top_ = 0;
  bool stayOnTop_ = false;
  int alpha_ = 255;
  UINT_PTR timer_ = 0;
  std::function<void()> onTick_;
  bool quit_ = false;
};

// True when the process's window station is one a user sees (a service's is not).
bool WindowStationIsVisible() {
  USEROBJECTFLAGS flags{};
  const HWINSTA station = ::GetProcessWindowStation();
  if (!station || !::GetUserObjectInformationW(station, UOI_FLAGS, &flags, sizeof flags, nullptr))
    return true;  // nothing known against it
  return (flags.dwFlags & WSF_VISIBLE) != 0;
}

}  // namespace

std::unique_ptr<Desktop> TryCreateWin32Desktop() {
  if (!WindowStationIsVisible()) return nullptr;
  auto desktop = std::make_unique<Win32Desktop>();
  if (!desktop->CanShowWindows()) return nullptr;
  return desktop;
}

}  // namespace platform
