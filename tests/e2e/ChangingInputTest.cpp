// A RawData.txt that changes while the program reads it: rewritten in place or replaced by
// another file between two reads of the run. The program's test build stops itself before a
// chosen read (QUILLOMAR_FAULT=N:STOP), the test changes the file, and lets the run go on. The run
// must read one version of the text or none: never a text cut short or made of two versions
// with SUCCESS, and ModData.txt stays the earlier one.
#include <gtest/gtest.h>
#include <signal.h>
#include <sys/types.h>

#include <chrono>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <thread>

#include "tests/support/ProgramFolder.h"

namespace {

// Whether the process has stopped itself (state "T" in /proc/PID/stat).
bool Stopped(pid_t pid) {
  std::ifstream stat("/proc/" + std::to_string(pid) + "/stat");
  std::string line;
  std::getline(stat, line);
  const std::size_t close = line.rfind(')');
  return close != std::string::npos && close + 2 < line.size() && line[close + 2] == 'T';
}

bool WaitUntilStopped(pid_t pid) {
  const auto until = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < until) {
    if (Stopped(pid)) return true;
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return false;
}

struct Change {
  std::string name;
  std::string command;
  std::function<void(const std::string& raw)> change;  // done while the run is stopped
};

// A text of several pieces of the run's reads, so that the second read is far from its end.
std::string LongText() {
  std::string text;
  while (text.size() < 1'000'000) text += "alpha beta gamma zzz delta\r\n";
  return text;
}

}  // namespace

TEST(ChangingInput, ATextChangedWhileItIsReadEndsTheRunNamingTheFile) {
  const std::string old = "earlier output\r\n";
  const std::vector<Change> changes = {
      {"cut short in place", "alpha=A",
       [](const std::string& raw) { std::filesystem::resize_file(raw, 1000); }},
      {"written over in place", "alpha=A",
       [](const std::string& raw) {
         std::fstream file(raw, std::ios::in | std::ios::out | std::ios::binary);
         file.seekp(10);
         file.write("CHANGED", 7);
       }},
      {"replaced by another file", "alpha=A",
       [](const std::string& raw) {
         WriteFileBytes(raw + ".new", "another text\r\n");
         std::filesystem::rename(raw + ".new", raw);
       }},
      // The start text is missing, so the window reads the text a second time from its start:
      // from the file it opened, which the name no longer names.
      {"replaced before the second pass", "::STT=nowhere|::CNT=100|alpha=A",
       [](const std::string& raw) {
         WriteFileBytes(raw + ".new", "nowhere to be seen\r\n");
         std::filesystem::rename(raw + ".new", raw);
       }},
  };
  for (const Change& c : changes) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder(QUILLOMAR_FAULT_INJECTION_BINARY);
    const std::string raw = folder.File("RawData.txt");
    WriteFileBytes(raw, LongText());
    WriteFileBytes(folder.File("ModData.txt"), old);
    // The second read takes the second piece of the text: the first has been read by then.
    ChildProcess program =
        folder.Start(c.command + "|::SOE=F", {{"QUILLOMAR_FAULT", "2:STOP"}});
    ASSERT_TRUE(WaitUntilStopped(program.Pid())) << folder.Stderr();
    c.change(raw);
    ::kill(program.Pid(), SIGCONT);
    ASSERT_EQ(program.Wait(std::chrono::seconds(60)), 0) << folder.Stderr();

    const std::string status = ReadFileBytes(folder.File("ScrubSemaphore.txt"));
    EXPECT_EQ(status, "ERROR\r\nCannot read file \"" + raw +
                          "\". It changed while it was read: write it whole before the run "
                          "starts and leave it until the run has ended\r\n");
    const std::string output = ReadFileBytes(folder.File("ModData.txt"));
    EXPECT_TRUE(output == old) << "ModData.txt is not the earlier one: " << output.size()
                               << " bytes";
  }
}

TEST(ChangingInput, AnUnchangedTextReadTwiceGivesTheWindowOfItsOneVersion) {
  // The same stop with nothing changed: the fallback window reads the text again from the start
  // of the file it opened, and the run succeeds.
  ProgramFolder folder(QUILLOMAR_FAULT_INJECTION_BINARY);
  WriteFileBytes(folder.File("RawData.txt"), LongText());
  ChildProcess program = folder.Start("::STT=nowhere|::CNT=11|::SOE=F", {{"QUILLOMAR_FAULT", "2:STOP"}});
  ASSERT_TRUE(WaitUntilStopped(program.Pid())) << folder.Stderr();
  ::kill(program.Pid(), SIGCONT);
  ASSERT_EQ(program.Wait(std::chrono::seconds(60)), 0) << folder.Stderr();
  EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "alpha beta \r\n");
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")),
            "ERROR\r\nThe search string nowhere could not be found\r\n");
}
