// The desktop of a run without a display: there is no window, every message box is written to
// standard error and answered with its default button, so an unattended run never waits.
#pragma once

#include <chrono>

#include "platform/desktop/Desktop.h"

namespace platform {

class HeadlessDesktop : public Desktop {
 public:
  std::string Name() const override { return "headless"; }

  void CreateFormWindow(const WindowSpec& Window) override;
  WindowPosition FormPosition() const override { return position_; }
  void ShowFormWindow() override {}
  void SetFormAlpha(int) override {}

  void Beep() override {}
  TModalResult ShowMessageBox(const MessageBoxSpec& Box) override;
  void ShowErrorBox(const std::string& Message, const std::string& Title) override;

  void StartTimer(int IntervalMs, std::function<void()> OnTick) override;
  void StopTimer() override { onTick_ = nullptr; }
  void RunLoop() override;
  void QuitLoop() override { quit_ = true; }

  // Size of the screen a window is centred on when there is none.
  static constexpr int NominalScreenWidth = 1024;
  static constexpr int NominalScreenHeight = 768;

 private:
  WindowPosition position_;
  std::function<void()> onTick_;
  std::chrono::milliseconds interval_{0};
  std::chrono::steady_clock::time_point nextTick_;
  bool quit_ = false;
};

}  // namespace platform
