// What the sweeps that fail every file call of a run in turn share, on Linux and under Wine: the
// files an earlier run left, and the checks after each run against the run without a fault.
// After each run: RawData.txt is untouched; ModData.txt is the old text or the complete new one;
// the status is SUCCESS only with the new text; a run that was not ended by the switch ended by
// itself with exit code 0, a complete report and no temporary file; an ended one left the old
// report or a complete one, and the run after it clears away what it left and does the work.
#pragma once

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"

namespace fault_sweep {

inline const std::string kOldOutput = "output of an earlier run\r\n";
inline const std::string kOldStatus = "STATUS OF AN EARLIER RUN\r\n";
inline const char* const kFaults[] = {"ENOSPC", "EIO", "EACCES", "KILL"};

inline std::string Repeat(const std::string& s, int times) {
  std::string out;
  for (int i = 0; i < times; ++i) out += s;
  return out;
}

inline bool IsCompleteReport(const std::string& status) {
  return (status.rfind("SUCCESS\r\n", 0) == 0 || status.rfind("ERROR\r\n", 0) == 0) &&
         status.compare(status.size() - 2, 2, "\r\n") == 0;
}

// The program's temporary files left in a folder.
inline std::vector<std::string> LeftBehind(const std::string& folder) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".tmp") left.push_back(entry.path().filename().string());
  return left;
}

// The files of an earlier run, and the input.
template <class Folder>
void Prepare(const Folder& folder, const std::string& raw) {
  WriteFileBytes(folder.File("RawData.txt"), raw);
  WriteFileBytes(folder.File("ModData.txt"), kOldOutput);
  WriteFileBytes(folder.File("ScrubSemaphore.txt"), kOldStatus);
}

// What the run without a fault gave.
struct CleanRun {
  std::string output, status;
};

enum class Faulted {
  PastTheEnd,  // the run ended before the call to fail: a run without a fault
  Ended,       // the switch ended the process at the call
  Finished,    // the call failed and the run went on to its end
};

template <class Folder>
Faulted CheckFaultedRun(const Folder& folder, long call, const std::string& fault,
                        const std::string& raw, const CleanRun& clean, std::optional<int> exit,
                        int endedExitCode) {
  const std::string stderrText = folder.Stderr();
  const bool reached = stderrText.find("call " + std::to_string(call) + " (") != std::string::npos;
  const std::string output = ReadFileBytes(folder.File("ModData.txt"));
  const std::string status = ReadFileBytes(folder.File("ScrubSemaphore.txt"));
  EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), raw);
  EXPECT_TRUE(output == kOldOutput || output == clean.output) << output.size() << " bytes";
  if (status.rfind("SUCCESS", 0) == 0) {
    EXPECT_EQ(output, clean.output);
  }

  if (!reached) {
    EXPECT_EQ(exit, 0) << stderrText;
    EXPECT_EQ(output, clean.output);
    EXPECT_EQ(status, clean.status);
    return Faulted::PastTheEnd;
  }
  if (fault == "KILL") {
    EXPECT_EQ(exit, endedExitCode) << stderrText;
    EXPECT_TRUE(status == kOldStatus || IsCompleteReport(status)) << status;
    return Faulted::Ended;
  }
  EXPECT_EQ(exit, 0) << stderrText;  // not 0 when it had to be stopped: a hang
  EXPECT_TRUE(IsCompleteReport(status)) << status << stderrText;
  EXPECT_EQ(LeftBehind(folder.File("")), std::vector<std::string>{}) << stderrText;
  return Faulted::Finished;
}

// The run after an ended one, once it is over.
template <class Folder>
void CheckRunAfterEnding(const Folder& folder, std::optional<int> exit, const CleanRun& clean) {
  EXPECT_EQ(exit, 0);
  EXPECT_EQ(LeftBehind(folder.File("")), std::vector<std::string>{});
  EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), clean.output);
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), clean.status);
}

}  // namespace fault_sweep
