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

#include "tests/support/FaultSweepChecks.h"
#include "tests/windows/WineProgram.h"

using namespace fault_sweep;

namespace {

struct Scenario {
  std::string name;
  std::string commStr;
  std::string raw;
};

void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

constexpr int kEndedExitCode = 137;  // the switch's TerminateProcess

std::string FaultBuild() {
  return (std::filesystem::path(QUILLOMAR_WINDOWS_EXE).parent_path() /
          "Quillomar_fault_injection.exe")
      .string();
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
  void Prepare(const WineProgramFolder& folder) { fault_sweep::Prepare(folder, GetParam().raw); }
};

}  // namespace

TEST_P(WineFaultSweep, EveryWindowsFileCallFailedInTurnAndTheRunEndedAtEach) {
  const Scenario& scenario = GetParam();
  const auto began = std::chrono::steady_clock::now();

  // The run without a fault: what the run must give, and how many calls it makes.
  WineProgramFolder cleanFolder(FaultBuild());
  Prepare(cleanFolder);
  ASSERT_EQ(cleanFolder.Run({scenario.commStr}, std::chrono::seconds(60), Headless("0")), 0);
  const CleanRun clean{ReadFileBytes(cleanFolder.File("ModData.txt")),
                       ReadFileBytes(cleanFolder.File("ScrubSemaphore.txt"))};
  ASSERT_NE(clean.output, kOldOutput);
  ASSERT_TRUE(IsCompleteReport(clean.status)) << clean.status;
  ASSERT_NE(cleanFolder.Stderr().find("file-system calls"), std::string::npos)
      << cleanFolder.Stderr();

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
      switch (CheckFaultedRun(*r.folder, r.call, r.fault, scenario.raw, clean, r.exit,
                              kEndedExitCode)) {
        case Faulted::PastTheEnd: pastTheEnd = true; break;
        case Faulted::Ended: ended.push_back(&r); break;
        case Faulted::Finished: break;
      }
    }

    // The run after an ended one clears away what it left and does the work.
    for (FaultRun* r : ended)
      r->process = std::make_unique<ChildProcess>(r->folder->Start({scenario.commStr}, Headless("")));
    for (FaultRun* r : ended) {
      SCOPED_TRACE("the run after an ending at call " + std::to_string(r->call));
      CheckRunAfterEnding(*r->folder, r->process->Wait(std::chrono::seconds(60)), clean);
      ++runs;
    }
    if (testing::Test::HasFailure()) break;  // one broken batch says enough
  }
  EXPECT_TRUE(pastTheEnd) << "the sweep reached call " << call << " and was still going";
  const auto took = std::chrono::duration_cast<std::chrono::seconds>(
      std::chrono::steady_clock::now() - began);
  std::cout << scenario.name << ": "
            << cleanFolder.Stderr().substr(cleanFolder.Stderr().rfind("fault injection:")) << "sweep: "
            << runs << " runs in " << took.count() << " s\n";
}

INSTANTIATE_TEST_SUITE_P(
    Runs, WineFaultSweep,
    testing::Values(Scenario{"PlainPair", "World=Earth", "Hello World\r\n"},
                    Scenario{"GrowingReplacement", "a=aaaa", Repeat("banana\r\n", 20000)}),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });
