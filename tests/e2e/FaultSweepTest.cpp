// Every file-system call of a run failed in turn, and the run killed at each one, with the test
// build of the program. After each run: it ended by itself (kills aside) with exit code 0 within
// 5 s; RawData.txt is untouched; ModData.txt is the old text or the complete new one; no
// temporary file is left (after a kill: once the next run is done); the status file is the old
// one only after a kill, otherwise a complete new report, and SUCCESS only when ModData.txt holds
// the new text. Then each write of a run made short, and made to write nothing, in turn.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <iostream>
#include <memory>

#include "tests/support/FaultSweepChecks.h"
#include "tests/support/ProgramFolder.h"

using namespace fault_sweep;

namespace {

struct Scenario {
  std::string name;
  std::optional<std::string> commStr;  // nullopt: started without one (the default string)
  std::string raw;
};

void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

// One run of the test build with one call failed, in a program folder of its own.
struct FaultRun {
  long call;
  std::string fault;
  std::unique_ptr<ProgramFolder> folder = std::make_unique<ProgramFolder>(QUILLOMAR_FAULT_INJECTION_BINARY);
  std::unique_ptr<ChildProcess> process;
  std::chrono::steady_clock::time_point started;
  std::optional<int> exit;
  std::chrono::milliseconds took{0};
};

class FaultSweep : public testing::TestWithParam<Scenario> {
 protected:
  void Prepare(const ProgramFolder& folder) { fault_sweep::Prepare(folder, GetParam().raw); }
  // The scenario run without a fault in cleanFolder: the files every faulted run is held to.
  CleanRun RunClean(ProgramFolder& cleanFolder) {
    Prepare(cleanFolder);
    EXPECT_EQ(cleanFolder.Run(GetParam().commStr, std::chrono::seconds(10),
                              {{"QUILLOMAR_FAULT", "0"}}),
              0);
    return {ReadFileBytes(cleanFolder.File("ModData.txt")),
            ReadFileBytes(cleanFolder.File("ScrubSemaphore.txt"))};
  }
};

}  // namespace

TEST_P(FaultSweep, EveryFileSystemCallFailedInTurnAndAKillAtEach) {
  const Scenario& scenario = GetParam();

  // The run without a fault: what the run must give, and how many calls it makes.
  ProgramFolder cleanFolder(QUILLOMAR_FAULT_INJECTION_BINARY);
  const CleanRun clean = RunClean(cleanFolder);
  ASSERT_FALSE(HasFailure());
  ASSERT_NE(clean.output, kOldOutput);
  ASSERT_TRUE(IsCompleteReport(clean.status)) << clean.status;
  ASSERT_NE(cleanFolder.Stderr().find("file-system calls"), std::string::npos)
      << cleanFolder.Stderr();

  constexpr long kCallLimit = 1000;  // far beyond any run: a sweep that gets here never ends
  int runs = 0;
  bool pastTheEnd = false;
  long call = 1;
  for (; !pastTheEnd && call < kCallLimit; ++call) {
    // The four faults at one call at once: each run spends most of its time waiting for its
    // start timer. No more at once, so that each still ends in well under 5 s on two cores
    // with the sanitizers' slower program.
    std::vector<FaultRun> batch;
    for (const char* fault : kFaults) batch.push_back(FaultRun{call, fault});
    for (FaultRun& r : batch) {
      Prepare(*r.folder);
      r.started = std::chrono::steady_clock::now();
      r.process = std::make_unique<ChildProcess>(r.folder->Start(
          scenario.commStr, {{"QUILLOMAR_FAULT", std::to_string(r.call) + ":" + r.fault}}));
    }
    for (FaultRun& r : batch) {
      r.exit = r.process->Wait(std::chrono::seconds(20));
      r.took = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - r.started);
    }
    runs += static_cast<int>(batch.size());

    std::vector<FaultRun*> killed;
    for (FaultRun& r : batch) {
      SCOPED_TRACE("call " + std::to_string(r.call) + " fails with " + r.fault);
      switch (CheckFaultedRun(*r.folder, r.call, r.fault, scenario.raw, clean, r.exit, 128 + 9)) {
        case Faulted::PastTheEnd: pastTheEnd = true; break;
        case Faulted::Ended: killed.push_back(&r); break;
        case Faulted::Finished: EXPECT_LT(r.took, std::chrono::seconds(5)); break;
      }
    }

    // The run after a killed one clears away what it left and does the work.
    for (FaultRun* r : killed) {
      r->process = std::make_unique<ChildProcess>(r->folder->Start(scenario.commStr));
    }
    for (FaultRun* r : killed) {
      SCOPED_TRACE("the run after a kill at call " + std::to_string(r->call));
      CheckRunAfterEnding(*r->folder, r->process->Wait(std::chrono::seconds(20)), clean);
      ++runs;
    }
    if (testing::Test::HasFailure()) break;  // one broken batch says enough
  }
  EXPECT_TRUE(pastTheEnd) << "the sweep reached call " << call << " and was still going";
  std::cout << scenario.name << ": " << cleanFolder.Stderr().substr(cleanFolder.Stderr().rfind("fault injection:"))
            << "sweep: " << runs << " runs\n";
}

namespace {

// The writes a run of the test build made, from its report at the end ("..., 5 writes"), or -1.
long WritesReported(const std::string& stderrText) {
  const std::size_t end = stderrText.rfind(" writes\n");
  const std::size_t start = stderrText.rfind(' ', end - 1);
  if (end == std::string::npos || start == std::string::npos) return -1;
  return std::stol(stderrText.substr(start + 1, end - start - 1));
}

}  // namespace

// The system may write fewer bytes than it was asked, or none. Each write of the run is made
// short in turn, and made to write nothing: a short write is gone on with, and the run gives the
// clean run's files; a write of nothing is a failure that ends the run by itself, with ERROR
// naming the file and the old ModData.txt, except in the status file, whose report is then
// written in place, so that the run gives the clean run's files: never SUCCESS over a text cut
// short, never a hang.
TEST_P(FaultSweep, EveryWriteMadeShortAndMadeToWriteNothingInTurn) {
  const Scenario& scenario = GetParam();
  ProgramFolder cleanFolder(QUILLOMAR_FAULT_INJECTION_BINARY);
  const CleanRun clean = RunClean(cleanFolder);
  ASSERT_FALSE(HasFailure());
  const long writes = WritesReported(cleanFolder.Stderr());
  ASSERT_GE(writes, 3) << cleanFolder.Stderr();  // the trace, the output, the report at least

  for (long write = 1; write <= writes; ++write) {
    std::vector<FaultRun> batch;
    for (const char* fault : {"SHORT", "ZERO"}) batch.push_back(FaultRun{write, fault});
    for (FaultRun& r : batch) {
      Prepare(*r.folder);
      r.started = std::chrono::steady_clock::now();
      r.process = std::make_unique<ChildProcess>(r.folder->Start(
          scenario.commStr, {{"QUILLOMAR_FAULT", std::to_string(r.call) + ":" + r.fault}}));
    }
    for (FaultRun& r : batch) {
      r.exit = r.process->Wait(std::chrono::seconds(20));
      r.took = std::chrono::duration_cast<std::chrono::milliseconds>(
          std::chrono::steady_clock::now() - r.started);
    }
    for (FaultRun& r : batch) {
      SCOPED_TRACE("write " + std::to_string(r.call) + " made " + r.fault);
      const ProgramFolder& folder = *r.folder;
      const std::string stderrText = folder.Stderr();
      EXPECT_NE(stderrText.find("fault injection: write " + std::to_string(r.call) + " ("),
                std::string::npos) << stderrText;
      EXPECT_EQ(r.exit, 0) << stderrText;  // not 0 when it had to be stopped: a hang
      EXPECT_LT(r.took, std::chrono::seconds(5));
      EXPECT_EQ(LeftBehind(folder.File("")), std::vector<std::string>{});
      EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), scenario.raw);
      const std::string output = ReadFileBytes(folder.File("ModData.txt"));
      const std::string status = ReadFileBytes(folder.File("ScrubSemaphore.txt"));
      // The first write takes the status file's room and the last writes the report; every
      // other one is of the trace or the output.
      const bool ofTheStatusFile = r.call == 1 || r.call == writes;
      if (r.fault == "SHORT" || ofTheStatusFile) {
        EXPECT_EQ(status, clean.status) << stderrText;
        EXPECT_EQ(output, clean.output) << output.size() << " bytes";
        continue;
      }
      EXPECT_EQ(output, kOldOutput) << output.size() << " bytes";
      std::vector<std::string> fileErrors;
      for (const char* name : {"DBug.txt", "ModData.txt", "ScrubSemaphore.txt"})
        fileErrors.push_back("ERROR\r\nCannot write file \"" + folder.File(name) +
                             "\". Input/output error\r\n");
      EXPECT_NE(std::find(fileErrors.begin(), fileErrors.end(), status), fileErrors.end())
          << status;
    }
    if (testing::Test::HasFailure()) break;  // one broken batch says enough
  }
}

INSTANTIATE_TEST_SUITE_P(
    Runs, FaultSweep,
    testing::Values(
        Scenario{"PlainPair", "World=Earth", "Hello World\r\n"},
        Scenario{"WindowByStartAndEndText", "::STT=BEGIN|::ENT=END|o=0",
                 "head\r\nBEGIN foo boo END tail\r\n"},
        Scenario{"DefaultCommandString", std::nullopt, "(Hello) {World} $1 \"E\"\r\nline two\r\n"},
        Scenario{"GrowingReplacement", "a=aaaa", Repeat("banana\r\n", 20000)}),
    [](const testing::TestParamInfo<Scenario>& info) { return info.param.name; });
