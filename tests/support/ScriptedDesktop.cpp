/*
 * Stands in for a real desktop by logging calls in order and acting on them without delay.
 * StartTimer stores the callback, and RunLoop calls it until StopTimer clears it, QuitLoop sets
 * the flag or the tick limit is reached.
 */
#include "tests/support/ScriptedDesktop.h"

#include "platform/desktop/BoxRules.h"

using namespace platform;

void ScriptedDesktop::CreateFormWindow(const WindowSpec& Window) {
  Log.push_back("window " + Window.Caption + " " + std::to_string(Window.Width) + "x" +
                std::to_string(Window.Height));
}

void ScriptedDesktop::SetFormAlpha(int Value) {
  Alpha = Value;
  Log.push_back("alpha " + std::to_string(Value));
}

TModalResult ScriptedDesktop::ShowMessageBox(const MessageBoxSpec& Box) {
  // The default is found first and gives way to the next scripted answer, if there is one.
  TModalResult answer = RulesFor(Box.Buttons).Default;
  if (!Answers.empty()) {
    answer = Answers.front();
    Answers.pop_front();
  }
  Boxes.push_back({Box, answer});
  Log.push_back("box " + ButtonsName(Box.Buttons) + " -> " + ModalResultName(answer));
  return answer;
}

void ScriptedDesktop::ShowErrorBox(const std::string& Message, const std::string& Title) {
  Log.push_back("error box " + Title + ": " + Message);
}

void ScriptedDesktop::StartTimer(int IntervalMs, std::function<void()> OnTick) {
  onTick_ = std::move(OnTick);
  Log.push_back("timer on " + std::to_string(IntervalMs));
}

void ScriptedDesktop::StopTimer() {
  onTick_ = nullptr;
  Log.push_back("timer off");
}

void ScriptedDesktop::RunLoop() {
  Log.push_back("loop");
  // Bounded, so that a timer that is never switched off shows as a failure, not a hang.
  while (!quit_ && onTick_ && TicksDelivered < 100) {
    ++TicksDelivered;
    Log.push_back("tick");
    // Called through a copy, because the tick may stop or restart the timer and so change onTick_
    // while it runs.
    auto tick = onTick_;
    tick();
  }
  Log.push_back("loop end");
}

void ScriptedDesktop::QuitLoop() {
  // Never cleared, so a later RunLoop delivers no ticks.
  quit_ = true;
  Log.push_back("quit");
}
