// The Qt desktop: the form window, the error boxes drawn from their rules, the timer and the
// loop, on Qt 6 Widgets.
#include "desktop/QtDesktop.h"

#include "platform/CodePage.h"
#include "platform/desktop/BoxRules.h"

#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QEventLoop>
#include <QFont>
#include <QHBoxLayout>
#include <QIcon>
#include <QKeyEvent>
#include <QKeySequence>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>

#include <cstdlib>
#include <vector>

namespace platform {

namespace {

// The program's strings are bytes in the system code page.
QString FromBytes(const std::string& Text) {
  const std::string utf8 = CodePage::System().ToUtf8(Text);
  return QString::fromUtf8(utf8.data(), static_cast<qsizetype>(utf8.size()));
}

// Box texts separate their lines with CR LF; a QLabel breaks lines at LF alone.
QString DisplayText(const std::string& Text) {
  return FromBytes(Text).replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}

// An error box drawn from its rules, not from the style's: QMessageBox picks Abort as the Escape
// answer of an Abort/Retry box and gives its standard buttons no mnemonics.
class ErrorDialog : public QDialog {
 public:
  ErrorDialog(QWidget* Parent, const QString& Title, const QString& Text, const BoxRules& Rules,
              bool StayOnTop)
      : QDialog(Parent), escape_(Rules.Escape), close_(Rules.Close) {
    Qt::WindowFlags flags = Qt::Dialog;
    if (!Rules.HasCloseButton) flags |= Qt::CustomizeWindowHint | Qt::WindowTitleHint;
    // The form stays on top of other programs; its box must not fall behind it.
    if (StayOnTop) flags |= Qt::WindowStaysOnTopHint;
    setWindowFlags(flags);
    setWindowTitle(Title);

    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_MessageBoxIconSize, nullptr, this);
    icon->setPixmap(style()->standardIcon(StandardIcon(Rules.Icon), nullptr, this)
                        .pixmap(iconSize, iconSize));
    icon->setAlignment(Qt::AlignLeft | Qt::AlignTop);

    auto* text = new QLabel(Text, this);
    text->setTextFormat(Qt::PlainText);  // a file name with '<' must not turn into markup
    text->setTextInteractionFlags(Qt::NoTextInteraction);

    auto* message = new QHBoxLayout;
    message->addWidget(icon, 0, Qt::AlignTop);
    message->addSpacing(12);
    message->addWidget(text, 1, Qt::AlignVCenter);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch(1);
    // Creation order is the Tab order.
    for (const BoxButton& button : Rules.Row()) {
      const QString caption =
          QString::fromLatin1(button.Text.data(), static_cast<qsizetype>(button.Text.size()));
      AddButton(buttons, caption, button.Answer, button.Answer == Rules.Default);
    }
    buttons->addStretch(1);

    auto* layout = new QVBoxLayout(this);
    layout->addLayout(message);
    layout->addSpacing(8);
    layout->addLayout(buttons);
    // A message box is as large as its text and buttons, and cannot be resized.
    layout->setSizeConstraint(QLayout::SetFixedSize);
  }

  TModalResult Ask() { return static_cast<TModalResult>(exec()); }

 protected:
  // Escape, which QDialog turns into reject().
  void reject() override { Answer(escape_); }

  void keyPressEvent(QKeyEvent* Event) override {
    const Qt::KeyboardModifiers modifiers = Event->modifiers();
    if (Event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
      reject();
      Event->accept();
      return;
    }
    // As in any message box, the underlined letter alone chooses its button: "&Abort" answers
    // to A as well as to Alt+A (Qt itself binds only Alt+A).
    if (!(modifiers & (Qt::AltModifier | Qt::ControlModifier | Qt::MetaModifier))) {
      for (QPushButton* button : buttons_) {
        const QKeySequence mnemonic = button->shortcut();
        if (!mnemonic.isEmpty() && mnemonic[0].key() == Event->key()) {
          Event->accept();
          button->click();
          return;
        }
      }
    }
    QDialog::keyPressEvent(Event);
  }

  void closeEvent(QCloseEvent* Event) override {
    if (!isVisible()) {
      Event->accept();
      return;
    }
    Answer(close_);
    if (isVisible()) Event->ignore();
  }

 private:
  void AddButton(QHBoxLayout* Row, const QString& Text, TModalResult Result, bool IsDefault) {
    auto* button = new QPushButton(Text, this);
    // Return presses the focused button, the default one until Tab moves the focus.
    button->setAutoDefault(true);
    button->setDefault(IsDefault);
    if (IsDefault) button->setFocus(Qt::OtherFocusReason);
    connect(button, &QPushButton::clicked, this, [this, Result] { done(static_cast<int>(Result)); });
    Row->addWidget(button);
    buttons_.push_back(button);
  }

  // mrNone leaves the box up.
  void Answer(TModalResult Result) {
    if (Result != TModalResult::mrNone) done(static_cast<int>(Result));
  }

  static QStyle::StandardPixmap StandardIcon(BoxIcon Icon) {
    switch (Icon) {
      case BoxIcon::Error: return QStyle::SP_MessageBoxCritical;
    }
    return QStyle::SP_MessageBoxCritical;
  }

  TModalResult escape_;
  TModalResult close_;
  std::vector<QPushButton*> buttons_;
};

// Drops Qt's own chatter while the QApplication starts: a display that cannot be opened is
// expected here (we fall back to the headless desktop) and its warnings, like the ones of the
// fallback platform, must not litter standard error, which carries the program's messages.
// Critical and fatal messages still pass, and everything does when the user asked Qt for
// diagnostics.
class QuietStartup {
 public:
  QuietStartup() {
    if (qEnvironmentVariableIsEmpty("QT_DEBUG_PLUGINS") &&
        qEnvironmentVariableIsEmpty("QT_LOGGING_RULES")) {
      previous_ = qInstallMessageHandler(&QuietStartup::Handle);
      installed_ = true;
    }
  }
  ~QuietStartup() {
    if (installed_) qInstallMessageHandler(previous_);
  }
  QuietStartup(const QuietStartup&) = delete;
  QuietStartup& operator=(const QuietStartup&) = delete;

 private:
  static void Handle(QtMsgType Type, const QMessageLogContext& Context, const QString& Message) {
    if (Type != QtCriticalMsg && Type != QtFatalMsg) return;
    // Qt hands back its default handler when none was installed before.
    if (previous_) previous_(Type, Context, Message);
  }

  static inline QtMessageHandler previous_ = nullptr;
  bool installed_ = false;
};

bool IsSet(const char* Value) { return Value != nullptr && *Value != '\0'; }

}  // namespace

// The form window: a fixed-size top-level window holding the label. Closing it (from the window
// manager) ends the application, as closing a main form does.
class QtFormWindow : public QWidget {
 public:
  QtFormWindow(const WindowSpec& Window, std::function<void()> OnClose)
      : QWidget(nullptr, Qt::Window | (Window.StayOnTop ? Qt::WindowStaysOnTopHint : Qt::Widget)),
        onClose_(std::move(OnClose)),
        labelLeft_(Window.LabelLeft),
        labelTop_(Window.LabelTop),
        labelHeight_(Window.LabelHeight),
        labelRightMargin_(Window.Width - (Window.LabelLeft + Window.LabelWidth)) {
    setWindowTitle(FromBytes(Window.Caption));
    label_ = new QLabel(FromBytes(Window.LabelCaption), this);
    label_->setTextFormat(Qt::PlainText);
    label_->setAlignment(Qt::AlignHCenter | Qt::AlignTop);
    QFont font = label_->font();
    if (Window.LabelFontPixels > 0) font.setPixelSize(Window.LabelFontPixels);
    font.setBold(Window.LabelBold);
    label_->setFont(font);
    label_->setGeometry(Window.LabelLeft, Window.LabelTop, Window.LabelWidth, Window.LabelHeight);
  }

  bool StaysOnTop() const { return windowFlags().testFlag(Qt::WindowStaysOnTopHint); }

 protected:
  // The label is anchored left, top and right: it keeps its right margin as the width changes.
  void resizeEvent(QResizeEvent* Event) override {
    QWidget::resizeEvent(Event);
    label_->setGeometry(labelLeft_, labelTop_, width() - labelLeft_ - labelRightMargin_,
                        labelHeight_);
  }

  void closeEvent(QCloseEvent* Event) override {
    Event->accept();
    if (onClose_) onClose_();
  }

 private:
  std::function<void()> onClose_;
  QLabel* label_ = nullptr;
  int labelLeft_, labelTop_, labelHeight_, labelRightMargin_;
};

QtDesktop::QtDesktop(int& argc, char** argv)
    : qtProgramName_(argc > 0 && argv && argv[0] ? argv[0] : "quillomar"),
      qtArgv_{qtProgramName_.data(), nullptr},
      qtArgc_(1),
      app_(std::make_unique<QApplication>(qtArgc_, qtArgv_.data())),
      timer_(std::make_unique<QTimer>()) {
  // Closing a message box must never end the loop by itself: the program decides when it ends.
  QApplication::setQuitOnLastWindowClosed(false);
  timer_->setSingleShot(false);
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
    auto tick = onTick_;  // the handler may stop or restart the timer
    if (tick) tick();
    QuitIfIdle();
  });
}

QtDesktop::~QtDesktop() {
  timer_->stop();
  timer_.reset();
  form_.reset();
  app_.reset();
}

void QtDesktop::CreateFormWindow(const WindowSpec& Window) {
  form_ = std::make_unique<QtFormWindow>(Window, [this] { QuitLoop(); });
  form_->setFixedSize(Window.Width, Window.Height);
  int left = Window.Left;
  int top = Window.Top;
  if (Window.ScreenCenter) {
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      left = area.x() + (area.width() - Window.Width) / 2;
      top = area.y() + (area.height() - Window.Height) / 2;
    }
  }
  // Placed now, not when shown: the boxes are positioned at the form's Left/Top even while the
  // window is transparent and so never mapped.
  form_->move(left, top);
  form_->resize(Window.Width, Window.Height);
  UpdateFormVisibility();
}

WindowPosition QtDesktop::FormPosition() const {
  if (!form_) return {};
  return {form_->x(), form_->y()};
}

void QtDesktop::ShowFormWindow() {
  formShown_ = true;
  UpdateFormVisibility();
}

void QtDesktop::SetFormAlpha(int Alpha) {
  alpha_ = Alpha < 0 ? 0 : (Alpha > 255 ? 255 : Alpha);
  UpdateFormVisibility();
}

void QtDesktop::UpdateFormVisibility() {
  if (!form_) return;
  // An X server without a compositor draws a window of opacity 0 as an opaque one: a fully
  // transparent form is kept unmapped instead, its geometry untouched.
  if (formShown_ && alpha_ != 0) {
    form_->setWindowOpacity(alpha_ / 255.0);
    if (!form_->isVisible()) form_->show();
    form_->raise();
  } else if (form_->isVisible()) {
    form_->hide();
    QuitIfIdle();
  }
}

void QtDesktop::Beep() { QApplication::beep(); }

TModalResult QtDesktop::ShowMessageBox(const MessageBoxSpec& Box) {
  TModalResult answer;
  {
    const BoxRules rules = RulesFor(Box.Buttons);
    ErrorDialog dialog(form_.get(), FromBytes(std::string(rules.Caption)), DisplayText(Box.Text),
                       rules, form_ && form_->StaysOnTop());
    // Moved before exec(): a box that was moved explicitly is not re-centred by Qt.
    dialog.move(Box.X, Box.Y);
    answer = dialog.Ask();
  }
  QuitIfIdle();
  return answer;
}

void QtDesktop::ShowErrorBox(const std::string& Message, const std::string& Title) {
  {
    // The application's own box: an OK box under the application's title.
    ErrorDialog dialog(form_.get(), FromBytes(Title), DisplayText(Message),
                       RulesFor(TMsgDlgButtons::OK), form_ && form_->StaysOnTop());
    // Centred on the screen ourselves: Qt's own placement guesses at a window frame and lands
    // elsewhere without a window manager.
    dialog.adjustSize();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
      const QRect area = screen->geometry();
      dialog.move(area.x() + (area.width() - dialog.width()) / 2,
                  area.y() + (area.height() - dialog.height()) / 2);
    }
    dialog.Ask();
  }
  QuitIfIdle();
}

void QtDesktop::StartTimer(int IntervalMs, std::function<void()> OnTick) {
  // A message timer with no interval never fires; QTimer's 0 would fire on every idle pass.
  if (IntervalMs <= 0) {
    StopTimer();
    return;
  }
  onTick_ = std::move(OnTick);
  timer_->start(IntervalMs);
}

void QtDesktop::StopTimer() {
  timer_->stop();
  onTick_ = nullptr;
  QuitIfIdle();
}

void QtDesktop::RunLoop() {
  if (quitPending_) {
    quitPending_ = false;
    return;
  }
  // Nothing could ever wake the loop: return rather than wait for ever.
  if (!timer_->isActive() && !AnyWindowVisible()) return;
  // A loop of our own rather than QApplication::exec(): QCoreApplication::exit() also ends the
  // nested loop of a modal box that is open at the time, which would then answer "none".
  QEventLoop loop;
  loop_ = &loop;
  loop.exec();
  loop_ = nullptr;
}

void QtDesktop::QuitLoop() {
  if (loop_) {
    loop_->quit();
  } else {
    quitPending_ = true;
  }
}

std::string QtDesktop::PlatformName() const { return QGuiApplication::platformName().toStdString(); }

void QtDesktop::QuitIfIdle() {
  if (loop_ && !timer_->isActive() && !AnyWindowVisible()) loop_->quit();
}

bool QtDesktop::AnyWindowVisible() const {
  for (const QWidget* widget : QApplication::topLevelWidgets()) {
    if (widget->isVisible()) return true;
  }
  return false;
}

std::string QtPlatformRequest(const char* Display, const char* WaylandDisplay) {
  if (IsSet(Display)) return "xcb;offscreen";
  if (IsSet(WaylandDisplay)) return "wayland;xcb;offscreen";
  return "";
}

std::unique_ptr<Desktop> TryCreateQtDesktop(int& argc, char** argv) {
  const std::string request =
      QtPlatformRequest(std::getenv("DISPLAY"), std::getenv("WAYLAND_DISPLAY"));
  if (request.empty()) return nullptr;

  // Without a list ending in "offscreen", a display that cannot be opened aborts the process
  // inside the QApplication constructor.
  const bool userChose = !qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM");
  if (!userChose) qputenv("QT_QPA_PLATFORM", QByteArray::fromStdString(request));
  std::unique_ptr<QtDesktop> desktop;
  {
    QuietStartup quiet;
    desktop = std::make_unique<QtDesktop>(argc, argv);
  }
  // Qt has read it; programs we might start should see the environment we were given.
  if (!userChose) qunsetenv("QT_QPA_PLATFORM");

  // Offscreen and minimal draw nowhere, and a modal box there blocks for ever.
  const std::string platform = desktop->PlatformName();
  if (platform == "offscreen" || platform == "minimal") return nullptr;
  return desktop;
}

}  // namespace platform
