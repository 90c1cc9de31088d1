// A desktop for in-process runs: no window, no waiting. It records every beep, box and timer
// event in order, and answers boxes from a script (the box's default button once the script
// runs out). Timer ticks come at once, in virtual time.
#pragma once

#include <deque>
#include <string>
#include <vector>

#include "platform/desktop/Desktop.h"

struct RecordedBox {
  platform::MessageBoxSpec Box;
  platform::TModalResult Answer;
};

class ScriptedDesktop : public platform::Desktop {
 public:
  std::string Name() const override { return "scripted"; }

  void CreateFormWindow(const platform::WindowSpec& Window) override;
  platform::WindowPosition FormPosition() const override { return {Left, Top}; }
  void ShowFormWindow() override { Log.push_back("show"); }
  void SetFormAlpha(int Alpha) override;

  void Beep() override { Log.push_back("beep"); }
  platform::TModalResult ShowMessageBox(const platform::MessageBoxSpec& Box) override;
  void ShowErrorBox(const std::string& Message, const std::string& Title) override;

  void StartTimer(int IntervalMs, std::function<void()> OnTick) override;
  void StopTimer() override;
  void RunLoop() override;
  void QuitLoop() override;

  // Script and record.
  std::deque<platform::TModalResult> Answers;
  std::vector<std::string> Log;
  std::vector<RecordedBox> Boxes;
  int Alpha = -1;
  int Left = 315, Top = 266;
  int TicksDelivered = 0;

 private:
  std::function<void()> onTick_;
  bool quit_ = false;
};
