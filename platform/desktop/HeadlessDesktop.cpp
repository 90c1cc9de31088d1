// The desktop without a display: boxes told on standard error and answered by their rules.
#include "desktop/HeadlessDesktop.h"

#include "platform/desktop/BoxRules.h"

#include <iostream>
#include <thread>

namespace platform {
namespace {

// Message texts use CR LF between lines; a terminal wants plain line feeds.
std::string ForTerminal(std::string text) {
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] == '\r' && i + 1 < text.size() && text[i + 1] == '\n') continue;
    out += text[i];
  }
  return out;
}

}  // namespace

void HeadlessDesktop::CreateFormWindow(const WindowSpec& Window) {
  position_ = Window.ScreenCenter
                  ? WindowPosition{(NominalScreenWidth - Window.Width) / 2,
                                   (NominalScreenHeight - Window.Height) / 2}
                  : WindowPosition{Window.Left, Window.Top};
}

TModalResult HeadlessDesktop::ShowMessageBox(const MessageBoxSpec& Box) {
  const TModalResult answer = RulesFor(Box.Buttons).Default;
  std::cerr << "Error box [" << ButtonsName(Box.Buttons) << "] at " << Box.X << "," << Box.Y
            << ", answered " << ModalResultName(answer) << " (no display):\n"
            << ForTerminal(Box.Text) << "\n";
  return answer;
}

void HeadlessDesktop::ShowErrorBox(const std::string& Message, const std::string& Title) {
  std::cerr << Title << ": " << ForTerminal(Message) << "\n";
}

void HeadlessDesktop::StartTimer(int IntervalMs, std::function<void()> OnTick) {
  interval_ = std::chrono::milliseconds(IntervalMs);
  nextTick_ = std::chrono::steady_clock::now() + interval_;
  onTick_ = std::move(OnTick);
}

void HeadlessDesktop::RunLoop() {
  // Without a window nobody can act on the program: once no timer is left, the loop is done.
  while (!quit_ && onTick_) {
    std::this_thread::sleep_until(nextTick_);
    nextTick_ += interval_;
    auto tick = onTick_;  // the handler may stop the timer
    tick();
  }
}

}  // namespace platform
