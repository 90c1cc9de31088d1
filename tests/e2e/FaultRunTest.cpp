// Runs that go wrong: each ends by itself, with exit code 0 and a status report that says why.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <fcntl.h>
#include <signal.h>

#include <filesystem>
#include <functional>
#include <iostream>
#include <thread>

#include "tests/support/ExpectedTexts.h"
#include "tests/support/ProgramFolder.h"

namespace {

std::string Elements(int count, const std::string& last = "") {
  std::string commStr;
  for (int i = 0; i < count; ++i) {
    // Appended piece by piece: GCC 12 warns (-Wrestrict) about a chain of + on temporaries.
    const std::string n = std::to_string(i);
    commStr.append("k").append(n).append("x=K").append(n).append("x|");
  }
  return commStr + last;
}

const std::string& kTooMany = expected::kTooManyEntriesStatus;

// Waits until the process has a file open for writing only (not the in-use test's open for
// reading and writing) whose name begins with name: the file itself or a temporary file beside it.
bool WaitUntilWriting(pid_t pid, const std::string& name, std::chrono::milliseconds limit) {
  const auto deadline = std::chrono::steady_clock::now() + limit;
  const std::string process = "/proc/" + std::to_string(pid);
  while (std::chrono::steady_clock::now() < deadline) {
    std::error_code ec;
    for (const auto& fd : std::filesystem::directory_iterator(process + "/fd", ec)) {
      const auto target = std::filesystem::read_symlink(fd.path(), ec);
      if (ec || target.filename().string().rfind(name, 0) != 0) continue;
      std::string info;
      try {
        info = ReadFileBytes(process + "/fdinfo/" + fd.path().filename().string());
      } catch (const std::runtime_error&) {
        continue;  // closed meanwhile
      }
      const auto flags = info.find("flags:");
      if (flags != std::string::npos &&
          (std::stoul(info.substr(flags + 6), nullptr, 8) & O_ACCMODE) == O_WRONLY)
        return true;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(200));
  }
  return false;
}

// Temporary files of the program's own left in a folder.
std::vector<std::string> LeftBehind(const std::string& folder) {
  std::vector<std::string> left;
  for (const auto& entry : std::filesystem::directory_iterator(folder))
    if (entry.path().extension() == ".tmp") left.push_back(entry.path().filename().string());
  return left;
}

struct FaultCase {
  std::string name;
  std::string commStr;
  std::function<void(ProgramFolder&)> prepare;
  std::string status;    // "%" stands for the program folder
  std::string output;    // expected ModData.txt; "-" absent
  bool needsNonRoot = false;
};

void WriteInput(ProgramFolder& f) { WriteFileBytes(f.File("RawData.txt"), "k0x k99x k100x abcxdef\r\n"); }

}  // namespace

TEST(FaultRun, EveryFailureEndsWithAReport) {
  namespace fs = std::filesystem;
  const FaultCase cases[] = {
      {"missing input", "a=b", [](ProgramFolder&) {},
       "ERROR\r\nCannot open file \"%RawData.txt\". No such file or directory\r\n", "-"},
      {"input not readable", "a=b",
       [](ProgramFolder& f) {
         WriteInput(f);
         chmod(f.File("RawData.txt").c_str(), 0);
       },
       "ERROR\r\nCannot open file \"%RawData.txt\". Permission denied\r\n", "-", true},
      {"count not a number", "::CNT=abc|a=b", WriteInput,
       "ERROR\r\n'abc' is not a valid integer value\r\n", "-"},
      {"start position beyond 32 bits", "::STP=99999999999", WriteInput,
       "ERROR\r\n'99999999999' is not a valid integer value\r\n", "-"},
      {"character number beyond 32 bits", "::4294967361=x", WriteInput,
       "ERROR\r\n'4294967361' is not a valid integer value\r\n", "-"},
      {"a pair in the 101st entry", Elements(101), WriteInput, kTooMany,
       "K0x K99x k100x abcxdef\r\n"},
      {"150 entries", Elements(150), WriteInput, kTooMany, "K0x K99x k100x abcxdef\r\n"},
      {"an option in the 101st entry is fine", Elements(100, "::SOE=F"), WriteInput,
       "SUCCESS\r\n", "K0x K99x k100x abcxdef\r\n"},
      // The first error met is the one reported: the loop guard's, not the count's after it.
      {"a code the loop guard stops in the 101st entry", std::string(100, '|') + "::XY=z",
       WriteInput,
       expected::CodeNotFoundStatus("::XY"),
       "k0x k99x k100x abcxdef\r\n"},
      // The system would not let this user write it: the in-use test says so, and it is kept.
      {"a read-only output", "a=b",
       [](ProgramFolder& f) {
         WriteInput(f);
         WriteFileBytes(f.File("ModData.txt"), "OLD\r\n");
         chmod(f.File("ModData.txt").c_str(), 0444);
       },
       expected::kModFileInUseStatus, "OLD\r\n", true},
      // The end text is searched from the first character; the count still runs from -5.
      {"negative start position with an end text", "::STP=-5|::ENT=x", WriteInput,
       "SUCCESS\r\n", "k0x k99x \r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    if (c.needsNonRoot && geteuid() == 0) continue;  // root reads a file of mode 000
    ProgramFolder folder;
    c.prepare(folder);
    EXPECT_EQ(folder.Run(c.commStr, std::chrono::seconds(10)), 0);
    EXPECT_LT(folder.LastRunTime(), std::chrono::seconds(5));
    std::string status = c.status;
    if (const auto at = status.find('%'); at != std::string::npos)
      status.replace(at, 1, folder.File(""));
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), status);
    if (c.output == "-") {
      EXPECT_TRUE(!Exists(folder.File("ModData.txt")) || fs::is_symlink(folder.File("ModData.txt")));
    } else {
      EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.output);
    }
    // Nothing is left behind but the run files.
    for (const auto& entry : fs::directory_iterator(folder.File("")))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos)
          << entry.path();
  }
}

// A status file the run may not replace is found before anything is written: no output beside
// the last run's status, and the reason on standard error.
TEST(FaultRun, AStatusFileThatCannotBeWrittenStopsTheRunBeforeItWritesAnything) {
  struct Case {
    std::string name;
    std::function<void(const std::string& status)> make;
    std::string reason;
  };
  std::vector<Case> cases = {
      {"a folder in its place",
       [](const std::string& status) { std::filesystem::create_directory(status); },
       "It is a folder, not a regular file"},
  };
  // Root may write any file: a read-only one stops only other users' runs.
  if (geteuid() != 0)
    cases.push_back({"read-only",
                     [](const std::string& status) {
                       WriteFileBytes(status, "last run's status\r\n");
                       chmod(status.c_str(), 0444);
                     },
                     "It is read-only"});
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
    WriteFileBytes(folder.File("ModData.txt"), "last run's output\r\n");
    c.make(folder.File("ScrubSemaphore.txt"));
    EXPECT_EQ(folder.Run("a=b", std::chrono::seconds(10)), 0);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "last run's output\r\n");
    const std::string told = folder.Stderr();
    EXPECT_NE(told.find("Cannot write file \"" + folder.File("ScrubSemaphore.txt") + "\". " +
                        c.reason),
              std::string::npos)
        << told;
  }
}

TEST(FaultRun, AProgramFolderThatCannotBeWrittenEndsTheRun) {
  if (geteuid() == 0) GTEST_SKIP() << "root writes into a read-only folder";
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  chmod(folder.File("").c_str(), 0555);
  EXPECT_EQ(folder.Run("a=b", std::chrono::seconds(10)), 0);
  chmod(folder.File("").c_str(), 0755);
  EXPECT_FALSE(Exists(folder.File("ModData.txt")));
  EXPECT_NE(folder.Stderr().find("DBug.txt"), std::string::npos) << folder.Stderr();
}

TEST(FaultRun, AReportIsReplacedWholeNeverEmptied) {
  // The status of the last run stays readable until the new one replaces it in one step.
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  WriteFileBytes(folder.File("ScrubSemaphore.txt"), "previous run\r\n");
  struct stat before {};
  stat(folder.File("ScrubSemaphore.txt").c_str(), &before);
  EXPECT_EQ(folder.Run("a=b"), 0);
  struct stat after {};
  stat(folder.File("ScrubSemaphore.txt").c_str(), &after);
  EXPECT_NE(before.st_ino, after.st_ino);  // a new file moved into place, not the old one emptied
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
}

TEST(FaultRun, AKillDuringALargeSaveLeavesTheOldOutputOrTheWholeNewOne) {
  // Texts large enough that the save takes a while: the kills land before, during and after it.
  std::string raw;
  for (int i = 0; i < 1 << 21; ++i) raw += "Hello World " + std::to_string(i % 10) + "\r\n";
  const std::string oldOutput(raw.size() + (5 << 20), 'o');
  std::string newOutput = raw;
  for (std::size_t at = 0; (at = newOutput.find("World", at)) != std::string::npos; at += 5)
    newOutput.replace(at, 5, "Earth");

  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), raw);
  ASSERT_EQ(folder.Run("World=Earth", std::chrono::seconds(60)), 0);
  ASSERT_EQ(ReadFileBytes(folder.File("ModData.txt")), newOutput);

  const int kKills = 12;
  int sawOld = 0, sawNew = 0;
  for (int k = 0; k < kKills; ++k) {
    SCOPED_TRACE("kill " + std::to_string(k));
    WriteFileBytes(folder.File("ModData.txt"), oldOutput);
    WriteFileBytes(folder.File("ScrubSemaphore.txt"), "OLD STATUS\r\n");
    ChildProcess program = folder.Start("World=Earth");
    // The kills land while the output is being written, from its first byte on, a few ms apart.
    EXPECT_TRUE(WaitUntilWriting(program.Pid(), "ModData.txt", std::chrono::seconds(30)));
    std::this_thread::sleep_for(std::chrono::milliseconds(5 * k));
    kill(program.Pid(), k % 2 ? SIGKILL : SIGTERM);
    program.Wait(std::chrono::seconds(30));

    const std::string output = ReadFileBytes(folder.File("ModData.txt"));
    EXPECT_TRUE(output == oldOutput || output == newOutput) << "ModData.txt holds "
                                                            << output.size() << " bytes";
    (output == oldOutput ? sawOld : sawNew)++;
    const std::string status = ReadFileBytes(folder.File("ScrubSemaphore.txt"));
    EXPECT_TRUE(status == "OLD STATUS\r\n" || (status == "SUCCESS\r\n" && output == newOutput))
        << status;

    // The next run clears away what the killed one left, and does its work.
    ASSERT_EQ(folder.Run("World=Earth", std::chrono::seconds(60)), 0);
    EXPECT_EQ(LeftBehind(folder.File("")), std::vector<std::string>{});
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  }
  // Figures, so that a change of sizes that made every kill miss the save shows here.
  std::cout << "whole run " << folder.LastRunTime().count() << " ms; kills that left the old output: "
            << sawOld << ", the new one: " << sawNew << "\n";
}

TEST(FaultRun, AFullDiskStillLeavesAReportAndNoPartialOutput) {
  ChildProcess::Options probe;
  probe.Argv = {"unshare", "-m", "true"};
  if (ChildProcess(probe).Wait(std::chrono::seconds(10)) != 0)
    GTEST_SKIP() << "no private mount namespace here (unshare -m needs root)";

  struct DiskCase {
    std::string name;
    bool fill;          // every free block taken before the run
    std::string status;  // "%" stands for the folder on the small disk
  };
  const DiskCase cases[] = {
      // The output does not fit; what it took is freed, and the report fits in its place.
      {"the output does not fit", false,
       "ERROR\r\nCannot write file \"%ModData.txt\". No space left on device\r\n"},
      // Not even the trace fits, nor a new report: it goes over the old report's own bytes.
      {"not one free block", true,
       "ERROR\r\nCannot write file \"%DBug.txt\". No space left on device\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    ProgramFolder folder;
    const std::string raw(400 << 10, 'a');
    WriteFileBytes(folder.File("RawData.txt"), raw);
    WriteFileBytes(folder.File("ScrubSemaphore.txt"), "OLD STATUS OF AN EARLIER RUN\r\n");
    const auto root = std::filesystem::path(folder.File("")).parent_path().parent_path();
    const std::string disk = (root / "disk").string(), result = (root / "after").string();
    std::filesystem::create_directory(disk);
    std::filesystem::create_directory(result);
    // Room for the program, the input and a little more: not for a second copy of the text.
    const auto programKib = std::filesystem::file_size(folder.File("Quillomar")) / 1024 + 1;
    const std::string sizeKib = std::to_string(programKib + 400 + 200);

    ChildProcess::Options options;
    options.Argv = {"unshare", "-m", TESTS_SOURCE_DIR "/e2e/run-on-small-disk.sh", sizeKib,
                    folder.File(""), disk, result, c.fill ? "fill" : "nofill", "a=b"};
    ChildProcess run(options);
    ASSERT_EQ(run.Wait(std::chrono::seconds(30)), 0);
    ASSERT_EQ(ReadFileBytes(result + ".exit"), "0\n") << ReadFileBytes(result + ".stderr");

    std::string status = c.status;
    status.replace(status.find('%'), 1, disk + "/");
    EXPECT_EQ(ReadFileBytes(result + "/ScrubSemaphore.txt"), status)
        << ReadFileBytes(result + ".stderr");
    EXPECT_FALSE(Exists(result + "/ModData.txt"));
    EXPECT_EQ(ReadFileBytes(result + "/RawData.txt"), raw);
    EXPECT_EQ(LeftBehind(result), std::vector<std::string>{});
  }
}

TEST(FaultRun, AFillingDiskNeverLeavesAnEmptyOrPartialReport) {
  ChildProcess::Options probe;
  probe.Argv = {"unshare", "-m", "true"};
  if (ChildProcess(probe).Wait(std::chrono::seconds(10)) != 0)
    GTEST_SKIP() << "no private mount namespace here (unshare -m needs root)";

  // Free space swept in steps of one block, from none to room for everything: somewhere in
  // between the output fits and a new report would not, had its room not been taken first.
  const std::string raw(40 << 10, 'a');
  const std::string output = std::string(40 << 10, 'b') + "\r\n";
  constexpr int kStepKib = 4, kMaxFreeKib = 96;
  for (const bool oldFiles : {false, true}) {
    SCOPED_TRACE(oldFiles ? "with the files of an earlier run" : "in a new folder");
    ProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), raw);
    const std::string oldStatus = "OLD STATUS OF AN EARLIER RUN\r\n", oldOutput = "OLD\r\n";
    if (oldFiles) {
      WriteFileBytes(folder.File("ScrubSemaphore.txt"), oldStatus);
      WriteFileBytes(folder.File("ModData.txt"), oldOutput);
    }
    const auto root = std::filesystem::path(folder.File("")).parent_path().parent_path();
    const std::string disk = (root / "disk").string(), results = (root / "after").string();
    std::filesystem::create_directory(disk);
    std::filesystem::create_directory(results);
    const auto programKib = std::filesystem::file_size(folder.File("Quillomar")) / 1024 + 1;
    const std::string sizeKib = std::to_string(programKib + 40 + 2 * kMaxFreeKib);

    ChildProcess::Options options;
    options.Argv = {"unshare", "-m", TESTS_SOURCE_DIR "/e2e/sweep-small-disk.sh", sizeKib,
                    folder.File(""), disk, results, std::to_string(kStepKib),
                    std::to_string(kMaxFreeKib), "a=b"};
    ChildProcess sweep(options);
    ASSERT_EQ(sweep.Wait(std::chrono::seconds(120)), 0);

    int reports = 0, successes = 0;
    for (int free = 0; free <= kMaxFreeKib; free += kStepKib) {
      SCOPED_TRACE(std::to_string(free) + " KiB free");
      const std::string after = results + "/" + std::to_string(free);
      const std::string stderrText = ReadFileBytes(after + ".stderr");
      ASSERT_EQ(ReadFileBytes(after + ".exit"), "0\n") << stderrText;
      EXPECT_EQ(LeftBehind(after), std::vector<std::string>{});
      EXPECT_EQ(ReadFileBytes(after + "/RawData.txt"), raw);

      const bool newOutput = Exists(after + "/ModData.txt") &&
                             ReadFileBytes(after + "/ModData.txt") == output;
      if (!newOutput) {
        if (oldFiles)
          EXPECT_EQ(ReadFileBytes(after + "/ModData.txt"), oldOutput);
        else
          EXPECT_FALSE(Exists(after + "/ModData.txt"));
      }
      if (!Exists(after + "/ScrubSemaphore.txt")) {
        // Only when not one byte could be written: then standard error has the words. One free
        // block holds a report.
        EXPECT_EQ(free, 0);
        EXPECT_FALSE(oldFiles);
        EXPECT_FALSE(newOutput);
        EXPECT_NE(stderrText.find("no status report either"), std::string::npos) << stderrText;
        continue;
      }
      ++reports;
      const std::string status = ReadFileBytes(after + "/ScrubSemaphore.txt");
      if (newOutput) {
        // The output that was written is told as a success, every time.
        EXPECT_EQ(status, "SUCCESS\r\n");
        ++successes;
      } else {
        // A whole report of this run: its first line, a reason, the last line ended.
        EXPECT_EQ(status.rfind("ERROR\r\n", 0), 0u) << status;
        EXPECT_GT(status.size(), 9u) << status;
        EXPECT_EQ(status.substr(status.size() - 2), "\r\n") << status;
        EXPECT_EQ(status.find('\0'), std::string::npos) << "zeros of the reserved room";
      }
    }
    std::cout << (oldFiles ? "with old files: " : "new folder: ") << reports << " of "
              << kMaxFreeKib / kStepKib + 1 << " runs left a report, " << successes
              << " of them SUCCESS\n";
    EXPECT_GT(successes, 0) << "the sweep never reached a disk with room enough";
  }
}

TEST(FaultRun, AStandardErrorNobodyReadsDoesNotEndTheRun) {
  // Without a display the loop guard's box goes to standard error: here a pipe whose reader is
  // gone before the program writes.
  ProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "a::b\r\n");
  ChildProcess::Options options;
  options.Argv = {"bash", "-c", "env -u DISPLAY -u WAYLAND_DISPLAY LC_ALL=C \"$0\" \"$1\" 2>&1 | true; "
                                "exit ${PIPESTATUS[0]}",
                  folder.File("Quillomar"), "a=::XY"};
  ChildProcess run(options);
  EXPECT_EQ(run.Wait(std::chrono::seconds(10)), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "::XY::b\r\n");
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")),
            expected::CodeNotFoundStatus("::XY"));
}
