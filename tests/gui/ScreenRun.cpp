/*
 * Steps a program run from one message box to the next by polling the process and the screen's
 * visible windows. NextBox stores the title and the box it hands out; StillAsking and Closed
 * search by that stored title, so they belong after it, with the key presses in between. The waits
 * have time limits, so a program that hangs fails the test instead of stalling it.
 */
#include "tests/gui/ScreenRun.h"

#include <algorithm>
#include <stdexcept>
#include <thread>

using namespace std::chrono_literals;

ScreenRun::ScreenRun(const XTools& x, ProgramFolder& folder,
                     std::optional<std::string> commandString)
    : x_(x), program_(folder.Start(std::move(commandString), {{"DISPLAY", x.Display()}})) {}

WindowId ScreenRun::NextBox(const std::string& title) {
  title_ = title;
  const auto deadline = std::chrono::steady_clock::now() + 15s;
  WindowId box = 0;
  while (box == 0) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the program neither ended nor showed a box");
    // Looked at before the search: a program that ended showed every box it had.
    const bool ended = HasEnded(program_.Pid());
    for (WindowId id : x_.FindVisible("^" + title_ + "$"))
      if (!answered_.count(id)) box = id;
    if (box == 0 && ended) return 0;
    if (box == 0) std::this_thread::sleep_for(10ms);
  }
  // Recorded before the focus wait, so a later call passes over this box even while its window is
  // still visible.
  answered_.insert(box);
  // The search and this wait share one deadline: a box found after 14 s has 1 s left to get the
  // focus.
  while (x_.FocusedWindow() != box) {
    if (std::chrono::steady_clock::now() > deadline)
      throw std::runtime_error("the box never got the keyboard focus");
    std::this_thread::sleep_for(5ms);
  }
  return box;
}

bool ScreenRun::StillAsking(WindowId box) {
  // Long enough for the program to act on keys that reached it; a box that answered would be
  // gone by then.
  std::this_thread::sleep_for(300ms);
  if (HasEnded(program_.Pid())) return false;
  for (WindowId id : x_.FindVisible("^" + title_ + "$"))
    if (id == box) return true;
  return false;
}

bool ScreenRun::Closed(WindowId box) {
  const auto deadline = std::chrono::steady_clock::now() + 5s;
  while (std::chrono::steady_clock::now() < deadline) {
    if (HasEnded(program_.Pid())) return true;
    const auto visible = x_.FindVisible("^" + title_ + "$");
    if (std::find(visible.begin(), visible.end(), box) == visible.end()) return true;
    std::this_thread::sleep_for(10ms);
  }
  return false;
}

std::optional<int> ScreenRun::Finish() { return program_.Wait(15s); }

int AnswerEveryBoxWithReturn(const XTools& x, ScreenRun& run) {
  int boxes = 0;
  while (run.NextBox() != 0) {
    // Ten boxes are answered; an eleventh throws before its Return is sent.
    if (++boxes > 10) throw std::runtime_error("the program keeps asking");
    x.Keys({"Return"});
  }
  return boxes;
}
