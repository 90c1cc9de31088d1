// Every Windows file call of a run failed in turn, and the run ended at each one, with the test
// build of the Windows program (Quillomar_fault_injection.exe, built beside the program) under
// Wine, as tests/e2e/FaultSweepTest.cpp does with the Linux program. After each run: it ended
// by itself (ended ones aside) with exit code 0; RawData.txt is untouched; ModData.txt is the
// old text or the complete new one; no temporary file is left (after an ending: once the next
// run is done); the status file is the old one only after an ending, otherwise a complete new
// report, and SUCCESS only when ModData.txt holds the new text.
//
// The runs are headless (no display), as an unattended run on Linux: a box is told on standard
// error and answered with its default, so none waits for a key.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>
#include <optional>

#include "tests/windows/WineProgram.h"

namespace {

struct Scenario {
  std::string name;
  std::string commStr;
  std::string raw;
};

void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

const std::string kOldOutput = "output of an earlier run\r\n";
const std::string kOldStatus = "STATUS OF AN EARLIER RUN\r\n";
const char* const kFaults[] = {"ENOSPC", "EIO", "EACCES", "KILL"};
constexpr int kEndedExitCode = 137;  // the switch's TerminateProcess

std::string FaultBuild() {
  return (std::filesystem::path(QUILLOMAR_WINDOWS_EXE).parent_path() /
          "Quillomar_fault_injection.exe")
      .string();
}

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

bool IsCompleteReport(const std::string& status) {
  return (status.rfind("SUCCESS\r\n", 0) == 0 || status.rfind("ERROR\r\n", 0) == 0) &&
         status.compare(status.size() - 2, 2, "\r\n") == 0;
}

std::vector<std::string> LeftBehind(const std::string& folder) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".tmp") left.push_back(entry.path().filename().string());
  return left;
}

WineRunOptions Headless(const std::string& fault) {
  WineRunOptions options{.withDisplay = false};
  if (!fault.empty()) options.env["QUILLOMAR_FAULT"] = fault;
  return options;
}

// One run of the test build with one call failed, in a program folder of its own.
struct FaultRun {
  long call;
  std::string fault;
  std::unique_ptr<WineProgramFolder> folder = std::make_unique<WineProgramFolder>(FaultBuild());
  std::unique_ptr<ChildProcess> process;
  std::optional<int> exit;
};

class WineFaultSweep : public testing::TestWithParam<Scenario> {
 protected:
  void Prepare(const WineProgramFolder& folder) {
    WriteFileBytes(folder.File("RawData.txt"), GetParam().raw);
    WriteFileBytes(folder.File("ModData.txt"), kOldOutput);
    WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
  }
};

}  // namespace

TEST_P(WineFaultSweep, EveryWindowsFileCallFailedInTurnAndTheRunEndedAtEach) {
  const Scenario& scenario = GetParam();
  const auto began = std::chrono::steady_clock::now();

  // The run without a fault: what the run must give, and how many calls it makes.
  WineProgramFolder clean(FaultBuild());
  Prepare(clean);
  ASSERT_EQ(clean.Run({scenario.commStr}, std::chrono::seconds(60), Headless("0")), 0);
  const std::string newOutput = ReadFileBytes(clean.File("ModData.txt"));
  const std::string newStatus = ReadFileBytes(clean.File("ScrubSemaphore.txt"));
  ASSERT_NE(newOutput, kOldOutput);
  ASSERT_TRUE(IsCompleteReport(newStatus)) << newStatus;
  ASSERT_NE(clean.Stderr().find("file-system calls"), std::string::npos) << clean.Stderr();

  constexpr long kCallLimit = 1000;  // far beyond any run: a sweep that gets here never ends
  int runs = 0;
  bool pastTheEnd = false;
  long call = 1;
  for (; !pastTheEnd && call < kCallLimit; ++call) {
    // The four faults at one call at once: each run spends much of its time starting Wine and
    // waiting for its start timer.
    std::vector<FaultRun> batch;
    for (const char* fault : kFaults) batch.push_back(FaultRun{call, fault});
    for (FaultRun& r : batch) {
      Prepare(*r.folder);
      r.process = std::make_unique<ChildProcess>(r.folder->Start(
          {scenario.commStr}, Headless(std::to_string(r.call) + ":" + r.fault)));
    }
    for (FaultRun& r : batch) r.exit = r.process->Wait(std::chrono::seconds(60));
    runs += static_cast<int>(batch.size());

    std::vector<FaultRun*> ended;
    for (FaultRun& r : batch) {
      SCOPED_TRACE("call " + std::to_string(r.call) + " fails with " + r.fault);
      const std::string stderrText = r.folder->Stderr();
      const bool reached =
          stderrText.find("call " + std::to_string(r.call) + " (") != std::string::npos;
      const std::string output = ReadFileBytes(r.folder->File("ModData.txt"));
      const std::string status = ReadFileBytes(r.folder->File("ScrubSemaphore.txt"));
      EXPECT_EQ(ReadFileBytes(r.folder->File("RawData.txt")), scenario.raw);
      EXPECT_TRUE(output == kOldOutput || output == newOutput) << output.size() << " bytes";
      if (status.rfind("SUCCESS", 0) == 0) {
        EXPECT_EQ(output, newOutput);
      }

      if (!reached) {  // the run ended before that call: a run without a fault
        pastTheEnd = true;
        EXPECT_EQ(r.exit, 0) << stderrText;
        EXPECT_EQ(output, newOutput);
        EXPECT_EQ(status, newStatus);
        continue;
      }
      if (r.fault == std::string("KILL")) {
        EXPECT_EQ(r.exit, kEndedExitCode) << stderrText;
        EXPECT_TRUE(status == kOldStatus || IsCompleteReport(status)) << status;
        ended.push_back(&r);
        continue;
      }
      EXPECT_EQ(r.exit, 0) << stderrText;  // not 0 when it had to be stopped: a hang
      EXPECT_TRUE(IsCompleteReport(status)) << status << stderrText;
      EXPECT_EQ(LeftBehind(r.folder->File("")), std::vector<std::string>{}) << stderrText;
    }

    // The run after an ended one clears away what it left and does the work.
    for (FaultRun* r : ended)
      r->process = std::make_unique<ChildProcess>(r->folder->Start({scenario.commStr}, Headless("")));
    for (FaultRun* r : ended) {
      SCOPED_TRACE("the run after an ending at call " + std::to_string(r->call));
      EXPECT_EQ(r->process->Wait(std::chrono::seconds(60)), 0);
      EXPECT_EQ(LeftBehind(r->folder->File("")), std::vector<std::string>{});
      EXPECT_EQ(ReadFileBytes(r->folder->File("ModData.txt")), newOutput);
      EXPECT_EQ(ReadFileBytes(r->folder->File("ScrubSemaphore.txt")), newStatus);
      ++runs;
    }
    if (testing::Test::HasFailure()) break;  // one broken batch says enough
  }
  EXPECT_TRUE(pastTheEnd) << "the sweep reached call " << call << " and was still going";
  const auto took = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::steady_clock::now() - began);
  std::cout << scenario.name << ": "
            << clean.Stderr().substr(clean.Stderr().rfind("fault injection:")) << "sweep: "
            << runs << " runs in " << took.count() << " s\n";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WineFaultSweep,
    testing::Values(Scenario{"PlainPair", "World=Earth", "Hello World\r\n"},
                    Scenario{"GrowingReplacement", "a=aaaa", Repeat("banana\r\n", 20000)}),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });
