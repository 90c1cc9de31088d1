// quillomar.dll under Wine, 64-bit and 32-bit, as Windows callers use it: copied into a fresh
// folder with nothing else beside it (no runtime DLL to find), loaded by name from there by
// LibraryCaller.exe (tests/windows/helpers), which finds the entries by their plain names as
// VBA's Declare and ctypes do and runs one group of checks a test; and the C example scrub.exe,
// linked with the import library through the header's dllimport side.
//
// The 32-bit runs need Wine's 32-bit side, which needs a kernel that starts 32-bit programs:
// where it does not (scripts/lib/runs-32-bit-programs.sh says why), they are skipped with that
// reason; everywhere else they must pass.
#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <memory>
#include <optional>
#include <ostream>
#include <string>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/windows/WineStart.h"

namespace {

struct Bitness {
  std::string name;    // x64 or x86, as the package's folders are named
  std::string folder;  // the build's folder holding quillomar.dll, LibraryCaller.exe, scrub.exe
};

const Bitness kX64{"x64", QUILLOMAR_WINDOWS_LIBRARY_X64};
const Bitness kX86{"x86", QUILLOMAR_WINDOWS_LIBRARY_X86};

// Why 32-bit Windows programs cannot run on this machine, or nullopt when they can.
const std::optional<std::string>& No32BitPrograms() {
  static const std::optional<std::string> reason = []() -> std::optional<std::string> {
    TempFolder scratch;
    ChildProcess::Options options;
    options.Argv = {"bash", QUILLOMAR_SOURCE_DIR "/scripts/lib/runs-32-bit-programs.sh"};
    options.StderrFile = scratch.File("reason");
    if (ChildProcess(options).Wait(std::chrono::seconds(30)) == 0) return std::nullopt;
    std::string why = ReadFileBytes(scratch.File("reason"));
    while (!why.empty() && why.back() == '\n') why.pop_back();
    return "32-bit Wine cannot run here: " + why;
  }();
  return reason;
}

// A fresh folder holding copies of the DLL and the programs that load it, nothing else.
class LibraryFolder {
 public:
  explicit LibraryFolder(const Bitness& bitness) {
    for (const char* name : {"quillomar.dll", "LibraryCaller.exe", "scrub.exe"})
      std::filesystem::copy_file(std::filesystem::path(bitness.folder) / name, root_.Path() / name);
  }
  std::string File(const std::string& name) const { return root_.File(name); }
  // The same file as a Windows program names it: Wine's drive Z: is the Linux root.
  std::string WindowsFile(const std::string& name) const {
    std::string path = "Z:" + File(name);
    for (char& c : path)
      if (c == '/') c = '\\';
    return path;
  }

  struct Run {
    std::optional<int> exitCode;  // nullopt: it had to be killed
    std::string out, err;
  };
  // Runs one of the folder's programs under Wine with the code page of the C locale
  // (Windows-1252) as the ANSI code page; the arguments are UTF-8, which Wine turns into it.
  Run Start(const std::string& program, const std::vector<std::string>& args,
            std::chrono::seconds limit = std::chrono::seconds(300)) const {
    ChildProcess::Options options;
    options.Argv = WineCommand(File(program));
    options.Argv.insert(options.Argv.end(), args.begin(), args.end());
    options.Env = {{"WINEDEBUG", "-all"}, {"LC_ALL", "C.UTF-8"}};
    options.StdoutFile = output_.File("out");
    options.StderrFile = output_.File("err");
    Run run;
    run.exitCode = ChildProcess(options).Wait(limit);
    run.out = ReadFileBytes(output_.File("out"));
    run.err = ReadFileBytes(output_.File("err"));
    return run;
  }

 private:
  TempFolder root_;
  TempFolder output_;  // outside the folder, so the folder holds only what it was given
};

// Why this machine cannot run the programs of this bitness, or nullopt when it can.
std::optional<std::string> WhyNotRunnable(const Bitness& bitness) {
  return bitness.name == "x86" ? No32BitPrograms() : std::nullopt;
}

void PrintTo(const Bitness& bitness, std::ostream* out) { *out << bitness.name; }

struct GroupCase {
  Bitness bitness;
  std::string group;
};

void PrintTo(const GroupCase& c, std::ostream* out) { *out << c.bitness.name << " " << c.group; }

class WineLibraryGroup : public testing::TestWithParam<GroupCase> {};

TEST_P(WineLibraryGroup, PassesEveryCheck) {
  const GroupCase& c = GetParam();
  if (const auto why = WhyNotRunnable(c.bitness)) GTEST_SKIP() << *why;
  const LibraryFolder folder(c.bitness);
  const LibraryFolder::Run run = folder.Start("LibraryCaller.exe", {c.group});
  EXPECT_EQ(run.exitCode, 0) << "LibraryCaller.exe " << c.group << " (" << c.bitness.name
                             << "):\n" << run.out << run.err;
  EXPECT_NE(run.out.find(" checks, 0 failed"), std::string::npos) << run.out << run.err;
}

std::vector<GroupCase> GroupCases() {
  std::vector<GroupCase> cases;
  for (const Bitness& bitness : {kX64, kX86})
    for (const char* group : {"fixed-runs", "errors", "arguments", "utf16", "stream", "threads"})
      cases.push_back({bitness, group});
  // 64-bit Windows has one calling convention; 32-bit callers such as VBA need __stdcall.
  cases.push_back({kX86, "calling-convention"});
  return cases;
}

std::string GroupCaseName(const testing::TestParamInfo<GroupCase>& info) {
  std::string name = info.param.bitness.name + "_" + info.param.group;
  for (char& c : name)
    if (c == '-') c = '_';
  return name;
}

INSTANTIATE_TEST_SUITE_P(Wine, WineLibraryGroup, testing::ValuesIn(GroupCases()), GroupCaseName);

class WineLibraryExample : public testing::TestWithParam<Bitness> {};

// The C example writes the output's bytes to standard output and the status to standard error:
// both as the library gives them, CR LF and all, not turned into CR CR LF by a text-mode stream.
TEST_P(WineLibraryExample, ScrubsAFileAsTheProgramWould) {
  if (const auto why = WhyNotRunnable(GetParam())) GTEST_SKIP() << *why;
  struct Case {
    std::string command, raw;
    int exitCode;
    std::string out, err;
  };
  const Case cases[] = {
      {"::STT=BEGIN|::ENT=END|a=b", "head\nBEGIN xa END\r\ntail\n", 0, "BEGIN xb END\r\n",
       "SUCCESS\r\n"},
      // a-umlaut: UTF-8 in the argument, Windows-1252 in the file and for the program.
      {"::STP=99|\xC3\xA4=x", "\xE4t\r\n", 1, "xt\r\n",
       "ERROR\r\nThe Start Position sent is beyond the end of the file \r\n"},
  };
  const LibraryFolder folder(GetParam());
  for (const Case& c : cases) {
    SCOPED_TRACE(c.command);
    WriteFileBytes(folder.File("RawData.txt"), c.raw);
    const LibraryFolder::Run run = folder.Start("scrub.exe", {c.command, folder.WindowsFile("RawData.txt")},
                                                std::chrono::seconds(60));
    EXPECT_EQ(run.exitCode, c.exitCode);
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(run.err, c.err);
  }
}

INSTANTIATE_TEST_SUITE_P(Wine, WineLibraryExample, testing::Values(kX64, kX86),
                         [](const testing::TestParamInfo<Bitness>& info) { return info.param.name; });

}  // namespace
