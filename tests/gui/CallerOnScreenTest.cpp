// The Linux callers with a display, as a user at that screen meets them: a caller killed while
// its program asks in a message box takes the program and its box along, so that nothing of its
// run can reach the next caller's, not even once somebody answers where the box was.
#include <gtest/gtest.h>
#include <signal.h>

#include <chrono>
#include <functional>
#include <optional>
#include <string>
#include <thread>
#include <vector>

#include "tests/gui/XvfbServer.h"
#include "tests/support/ChildProcess.h"
#include "tests/support/ProgramFolder.h"
#include "tests/support/TempFolder.h"

namespace {

using namespace std::chrono_literals;

struct Caller {
  std::string name;
  std::vector<std::string> argv;  // the interpreter and the script
};

std::vector<Caller> Callers() {
  const std::string examples = std::string(TESTS_SOURCE_DIR) + "/../examples/";
  return {{"shell", {"bash", examples + "calling-script.sh"}},
          {"python", {"python3", examples + "calling_script.py"}}};
}

// A caller on the folder with this input and command string; display "" runs it without one.
ChildProcess StartCaller(const Caller& caller, const ProgramFolder& folder,
                         const std::string& input, const std::string& command,
                         const std::string& display, const TempFolder& outputs) {
  ChildProcess::Options options;
  options.Argv = caller.argv;
  options.Argv.insert(options.Argv.end(), {folder.File(""), input, command});
  options.Env = {{"DISPLAY", display.empty() ? std::nullopt : std::optional(display)},
                 {"WAYLAND_DISPLAY", std::nullopt}, {"QT_QPA_PLATFORM", std::nullopt},
                 {"LC_ALL", "C"}, {"QUILLOMAR_TIMEOUT", "60"}};
  options.StdoutFile = outputs.File("out");
  options.StderrFile = outputs.File("err");
  return ChildProcess(options);
}

TEST(CallerOnScreen, AKilledCallersBoxGoesWithItsProgram) {
  XvfbServer server;
  XTools x(server.Display());
  for (const Caller& caller : Callers()) {
    SCOPED_TRACE(caller.name);
    ProgramFolder folder;
    TempFolder inputs, firstOutputs, secondOutputs;
    WriteFileBytes(inputs.File("a.txt"), "aaa\n");
    WriteFileBytes(inputs.File("b.txt"), "bbb\n");

    // A start text that is not there: the program asks whether to go on, and waits.
    ChildProcess first = StartCaller(caller, folder, inputs.File("a.txt"), "::STT=zzz|a=A",
                                     server.Display(), firstOutputs);
    ASSERT_TRUE(WaitUntil([&] { return !x.FindVisible("^Error$").empty(); }, 20s))
        << "the program showed no box";
    // SIGKILL: no script can catch it, so nothing of the caller's own can end its program.
    kill(first.Pid(), SIGKILL);
    EXPECT_EQ(first.Wait(10s), 128 + SIGKILL);
    EXPECT_TRUE(WaitUntil([&] { return x.FindVisible("^Error$").empty(); }, 10s))
        << "the box of the killed caller's program is still up";

    ChildProcess second =
        StartCaller(caller, folder, inputs.File("b.txt"), "b=B", "", secondOutputs);
    EXPECT_EQ(second.Wait(60s), 0) << ReadFileBytes(secondOutputs.File("err"));
    EXPECT_EQ(ReadFileBytes(secondOutputs.File("out")), "BBB\r\n");
    EXPECT_EQ(ReadFileBytes(secondOutputs.File("err")), "");

    // Somebody at the screen presses Return where the box was: there is nothing left to take it.
    x.Keys({"Return"});
    std::this_thread::sleep_for(1s);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "BBB\r\n");
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  }
}

}  // namespace
