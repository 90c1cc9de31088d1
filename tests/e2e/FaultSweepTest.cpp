// Every file-system call of a run failed in turn, and the run killed at each one, with the test
// build of the program. After each run: it ended by itself (kills aside) with exit code 0 within
// 5 s; RawData.txt is untouched; ModData.txt is the old text or the complete new one; no
// temporary file is left (after a kill: once the next run is done); the status file is the old
// one only after a kill, otherwise a complete new report, and SUCCESS only when ModData.txt holds
// the new text.
#include <gtest/gtest.h>

#include <filesystem>
#include <iostream>
#include <memory>

#include "tests/support/ProgramFolder.h"

namespace {

struct Scenario {
  std::string name;
  std::optional<std::string> commStr;  // nullopt: started without one (the default string)
  std::string raw;
};

void PrintTo(const Scenario& scenario, std::ostream* os) { *os << scenario.name; }

const std::string kOldOutput = "output of an earlier run\r\n";
const std::string kOldStatus = "STATUS OF AN EARLIER RUN\r\n";
const char* const kFaults[] = {"ENOSPC", "EIO", "EACCES", "KILL"};

std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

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

bool IsCompleteReport(const std::string& status) {
  return (status.rfind("SUCCESS\r\n", 0) == 0 || status.rfind("ERROR\r\n", 0) == 0) &&
         status.size() >= 2 && status.compare(status.size() - 2, 2, "\r\n") == 0;
}

std::vector<std::string> LeftBehind(const std::string& folder) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".tmp") left.push_back(entry.path().filename().string());
  return left;
}

class FaultSweep : public testing::TestWithParam<Scenario> {
 protected:
  void Prepare(ProgramFolder& folder) {
    WriteFileBytes(folder.File("RawData.txt"), GetParam().raw);
    WriteFileBytes(folder.File("ModData.txt"), kOldOutput);
    WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
  }
};

}  // namespace

TEST_P(FaultSweep, EveryFileSystemCallFailedInTurnAndAKillAtEach) {
  const Scenario& scenario = GetParam();

  // The run without a fault: what the run must give, and how many calls it makes.
  ProgramFolder clean(QUILLOMAR_FAULT_INJECTION_BINARY);
  Prepare(clean);
  ASSERT_EQ(clean.Run(scenario.commStr, std::chrono::seconds(10), {{"QUILLOMAR_FAULT", "0"}}), 0);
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
        EXPECT_EQ(r.exit, 0);
        EXPECT_EQ(output, newOutput);
        EXPECT_EQ(status, newStatus);
        continue;
      }
      if (r.fault == std::string("KILL")) {
        EXPECT_EQ(r.exit, 128 + 9);
        EXPECT_TRUE(status == kOldStatus || IsCompleteReport(status)) << status;
        killed.push_back(&r);
        continue;
      }
      EXPECT_EQ(r.exit, 0) << stderrText;
      EXPECT_LT(r.took, std::chrono::seconds(5));
      EXPECT_TRUE(IsCompleteReport(status)) << status << stderrText;
      EXPECT_EQ(LeftBehind(r.folder->File("")), std::vector<std::string>{});
    }

    // The run after a killed one clears away what it left and does the work.
    for (FaultRun* r : killed) {
      r->process = std::make_unique<ChildProcess>(r->folder->Start(scenario.commStr));
    }
    for (FaultRun* r : killed) {
      SCOPED_TRACE("the run after a kill at call " + std::to_string(r->call));
      EXPECT_EQ(r->process->Wait(std::chrono::seconds(20)), 0);
      EXPECT_EQ(LeftBehind(r->folder->File("")), std::vector<std::string>{});
      EXPECT_EQ(ReadFileBytes(r->folder->File("ModData.txt")), newOutput);
      EXPECT_EQ(ReadFileBytes(r->folder->File("ScrubSemaphore.txt")), newStatus);
      ++runs;
    }
    if (testing::Test::HasFailure()) break;  // one broken batch says enough
  }
  EXPECT_TRUE(pastTheEnd) << "the sweep reached call " << call << " and was still going";
  std::cout << scenario.name << ": " << clean.Stderr().substr(clean.Stderr().rfind("fault injection:"))
            << "sweep: " << runs << " runs\n";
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
