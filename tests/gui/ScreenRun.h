// One run of the real program on the test's X server, as a user at that screen meets it: the
// test waits for each message box to come up and answers it with keys.
#pragma once

#include <optional>
#include <set>
#include <string>
#include <vector>

#include "tests/gui/XvfbServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolder.h"

class ScreenRun {
 public:
  ScreenRun(const XTools& x, ProgramFolder& folder, std::optional<std::string> commandString);

  // The next message box titled title once it is on screen and has the keyboard focus (keys
  // typed before that are lost); 0 when the program ended without showing another one.
  WindowId NextBox(const std::string& title = "Error");
  // Whether the box is still up, unanswered, a moment after the keys typed so far.
  bool StillAsking(WindowId box);
  // Whether the box has gone (or the program ended) soon after the keys that answer it.
  bool Closed(WindowId box);
  // Waits for the program to end by itself; its exit code, nullopt when it had to be killed.
  std::optional<int> Finish();

 private:
  const XTools& x_;
  std::string title_ = "Error";  // of the last box asked for
  ChildProcess program_;
  std::set<WindowId> answered_;  // boxes seen before: one may still be closing
};

// Answers every box with Return, the answer a user takes who just confirms each; the number of
// boxes answered.
int AnswerEveryBoxWithReturn(const XTools& x, ScreenRun& run);
