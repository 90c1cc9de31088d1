// A Wine test that failed may leave its program up, a box still waiting for an answer: the tests
// after it in the same Wine session would then meet its windows, and a box owned by another
// program's window. When a test fails, the Windows programs whose windows are still on the
// screen are ended, so that one failure stays one.
#include <gtest/gtest.h>
#include <signal.h>

#include <cstdlib>
#include <fstream>
#include <iostream>
#include <iterator>
#include <string>

#include "tests/support/XTools.h"

namespace {

// Whether pid runs the program (Quillomar.exe): Wine's own programs, its desktop among them, are
// left alone.
bool RunsTheProgram(long pid) {
  std::ifstream cmdline("/proc/" + std::to_string(pid) + "/cmdline", std::ios::binary);
  const std::string args((std::istreambuf_iterator<char>(cmdline)), {});
  return args.find("Quillomar") != std::string::npos;
}

class EndLeftPrograms final : public testing::EmptyTestEventListener {
  void OnTestEnd(const testing::TestInfo& test) override {
    if (!test.result()->Failed() || !std::getenv("DISPLAY")) return;
    try {
      const XTools x;
      for (const WindowId window : x.FindVisible("")) {
        const std::string pid = x.Property(window, "_NET_WM_PID");
        if (pid.empty()) continue;
        const long id = std::strtol(pid.c_str(), nullptr, 10);
        if (id <= 1 || !RunsTheProgram(id)) continue;
        std::cout << "[   NOTE   ] ended program " << id << ", left up by the failed test with "
                  << "window " << window << "\n";
        kill(static_cast<pid_t>(id), SIGKILL);
      }
    } catch (const std::exception& e) {
      std::cout << "[   NOTE   ] could not look for programs left up: " << e.what() << "\n";
    }
  }
};

// Registered before main runs the tests.
[[maybe_unused]] const bool registered = [] {
  testing::UnitTest::GetInstance()->listeners().Append(new EndLeftPrograms);
  return true;
}();

}  // namespace
