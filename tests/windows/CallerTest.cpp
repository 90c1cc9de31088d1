// The Windows calling scripts of examples/, run under Wine by Wine's own cmd and cscript as a
// user on Windows runs them, on a fresh program folder holding the real Quillomar.exe: what they
// print, their exit codes and the files they leave, and how they take turns at one folder
// through the file Quillomar.lock. (There is no Windows Python here, so the Python caller is run
// by the Linux tests only.) How Wine's cmd differs from Windows' in what
// it reads of a command string: tests/windows/WineCallers.h.
#include <gtest/gtest.h>

#include <filesystem>
#include <iterator>
#include <optional>
#include <chrono>
#include <string>
#include <thread>
#include <utility>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/windows/WineStart.h"
#include "tests/windows/WineCallers.h"
#include "tests/windows/WineProgram.h"

TEST(WineCaller, ScrubsWithACommandStringThatNeedsQuoting) {
  // The demo string, and one of the user's.
  struct Case { Script script; std::optional<std::string> given; std::string command, input, out; };
  const std::string batchGiven = "x^2=x squared|a&b=a and b|World=Earth";
  const std::string vbsGiven = "50%=half|x^2=x squared|wow!=wow|a&b=a and b";
  const Case cases[] = {
      {Script::Batch, std::nullopt, kDemoCommand, kDemoInput, kDemoOutput},
      {Script::Batch, batchGiven, batchGiven, "x^2 of a&b, World\n",
       "x squared of a and b, Earth\r\n"},
      {Script::VBScript, std::nullopt, kDemoCommand, kDemoInput, kDemoOutput},
      {Script::VBScript, vbsGiven, vbsGiven, "x^2 is 50% of a&b, wow!\n",
       "x squared is half of a and b, wow\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(Name(c.script)) + ", " + c.command);
    WineProgramFolder folder;
    CallerRunner runner;
    // The status of an earlier run is not taken for this one's.
    WriteFileBytes(folder.File("ScrubSemaphore.txt"), "ERROR\r\nfrom an earlier run\r\n");
    const CallerRun run = runner.Run(c.script, folder, runner.Input(c.input), c.given);
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, c.out);
    EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), c.input);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.out);
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
    // The command string reached the program as its argument 1, unchanged.
    EXPECT_EQ(ReadFileBytes(folder.File("DBug.txt")),
              folder.WindowsFile("") + "\r\n\r\n" + c.command + "\r\n");
  }
}

TEST(WineCaller, AnErrorStatusIsPrintedAndEndsTheCallerWithAFailure) {
  for (const Script script : {Script::Batch, Script::VBScript}) {
    SCOPED_TRACE(Name(script));
    WineProgramFolder folder;
    CallerRunner runner;
    const CallerRun run = runner.Run(script, folder, runner.Input("xay\n"), "a=::XY|::SOE=F");
    EXPECT_EQ(run.exitCode, 1);
    // The batch file prints it to standard error; cscript under Wine has standard output only.
    EXPECT_NE((run.out + run.err).find("Quillomar reported:\r\nERROR\r\nCould not find ::XY."),
              std::string::npos)
        << run.out << run.err;
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")).find("ERROR\r\n"), 0u);
  }
}

TEST(WineCaller, NoStatusWithinTheTimeOutEndsTheCallerWithAFailure) {
  // In the program's place, a Windows program that ends at once without writing any status.
  const auto other = std::filesystem::path(QUILLOMAR_WINDOWS_EXE).parent_path() / "HoldFile.exe";
  for (const Script script : {Script::Batch, Script::VBScript}) {
    SCOPED_TRACE(Name(script));
    WineProgramFolder folder;
    std::filesystem::copy_file(other, folder.File("Quillomar.exe"),
                               std::filesystem::copy_options::overwrite_existing);
    CallerRunner runner;
    const CallerRun run = runner.Run(script, folder, runner.Input("xay\n"), std::nullopt, "1");
    EXPECT_EQ(run.exitCode, 2);
    EXPECT_NE((run.out + run.err).find("No status from Quillomar after 1 s"), std::string::npos)
        << run.out << run.err;
    EXPECT_FALSE(Exists(folder.File("ModData.txt")));
  }
}

TEST(WineCaller, SeveralCallersOnOneFolderEachGetTheirOwnRun) {
  // Started together, batch and VBScript callers mixed: each waits for the others' runs through
  // the lock and prints only its own text.
  const Script scripts[] = {Script::Batch, Script::VBScript, Script::Batch, Script::VBScript};
  WineProgramFolder folder;
  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE("round " + std::to_string(round + 1));
    CallerRunner runners[std::size(scripts)];
    for (std::size_t i = 0; i < std::size(scripts); ++i) {
      const std::string letter(1, static_cast<char>('a' + i));
      runners[i].Start(scripts[i], folder, runners[i].Input(letter + letter + letter + "\n"),
                       letter + "=" + static_cast<char>('A' + i) + "|::SOE=F");
    }
    for (std::size_t i = 0; i < std::size(scripts); ++i) {
      SCOPED_TRACE(std::string(Name(scripts[i])) + " caller " + std::to_string(i + 1));
      const CallerRun run = runners[i].Finish();
      EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
      EXPECT_EQ(run.out, std::string(3, static_cast<char>('A' + i)) + "\r\n");
    }
  }
  // The lock file stays for the next callers.
  EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("Quillomar.lock")));
}

TEST(WineCaller, ATimeOutWhileABoxWaitsEndsTheProgramItStarted) {
  // Dialogs on and a code the program does not know: it waits in a box on the tests' X server.
  for (const Script script : {Script::Batch, Script::VBScript}) {
    SCOPED_TRACE(Name(script));
    WineProgramFolder folder;
    CallerRunner runner;
    const CallerRun run = runner.Run(script, folder, runner.Input("xay\n"), "a=::XY", "3");
    EXPECT_EQ(run.exitCode, 2) << run.out << run.err;
    EXPECT_NE((run.out + run.err)
                  .find("No status from Quillomar after 3 s; it may be waiting for an answer in "
                        "a message box. The program was ended."),
              std::string::npos)
        << run.out << run.err;
    EXPECT_FALSE(ProgramRunsFrom(folder));
    // Ended, not closed: a closed box would let the run go on and write its files later.
    std::this_thread::sleep_for(std::chrono::seconds(1));
    EXPECT_FALSE(Exists(folder.File("ScrubSemaphore.txt")));
    EXPECT_FALSE(Exists(folder.File("ModData.txt")));
  }
}

TEST(WineCaller, WhatIsFoundInTheLocksPlace) {
  // The time-out is short: a caller that waited for any of these would end with 2.
  struct Case { std::string what; std::vector<std::string> files; int exitCode; };
  const Case cases[] = {
      // Left by a caller that was killed, or from before a reboot: nobody holds it.
      {"a lock file", {}, 0},
      // The lock of the callers before these, left with its owner's id.
      {"an earlier caller's lock folder", {"owner"}, 0},
      {"a folder holding a stray file", {"notes.txt"}, 64},
  };
  for (const Script script : {Script::Batch, Script::VBScript}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(script)) + ", " + c.what);
      WineProgramFolder folder;
      if (c.what == "a lock file") {
        WriteFileBytes(folder.File("Quillomar.lock"), "");
      } else {
        std::filesystem::create_directory(folder.File("Quillomar.lock"));
        for (const std::string& file : c.files)
          WriteFileBytes(folder.File("Quillomar.lock/" + file), "99996\r\n");
      }
      CallerRunner runner;
      const CallerRun run = runner.Run(script, folder, runner.Input("aaa\n"), "a=A", "3");
      EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
      if (c.exitCode == 0) {
        EXPECT_EQ(run.out, "AAA\r\n");
        EXPECT_TRUE(std::filesystem::is_regular_file(folder.File("Quillomar.lock")));
      } else {
        EXPECT_NE((run.out + run.err)
                      .find("Cannot take the lock " + folder.WindowsFile("Quillomar.lock") +
                            ": it is a folder, not a file"),
                  std::string::npos)
            << run.out << run.err;
        EXPECT_TRUE(Exists(folder.File("Quillomar.lock/notes.txt")));
        EXPECT_FALSE(Exists(folder.File("RawData.txt")));
      }
    }
  }
}

TEST(WineCaller, AKilledCallerLetsGoOfTheLockAndItsProgramIsEnded) {
  // The first caller's program waits in a box; the caller is killed, its program lives on. The
  // next caller gets the lock at once, ends that program (which would otherwise write the first
  // command's result into its run once the box is answered) and gets its own result.
  for (const Script script : {Script::Batch, Script::VBScript}) {
    SCOPED_TRACE(Name(script));
    WineProgramFolder folder;
    CallerRunner killed, next;
    killed.Start(script, folder, killed.Input("xay\n"), "a=::XY", "60");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(30);
    while (!ProgramRunsFrom(folder) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(ProgramRunsFrom(folder));
    killed.Kill();

    const CallerRun run = next.Run(script, folder, next.Input("bbb\n"), "b=B|::SOE=F", "10");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_NE((run.out + run.err).find("was still running in " + folder.WindowsFile("").substr(
                                           0, folder.WindowsFile("").size() - 1) +
                                       " from an earlier run; it was ended."),
              std::string::npos)
        << run.out << run.err;
    EXPECT_EQ(run.out.substr(run.out.size() >= 5 ? run.out.size() - 5 : 0), "BBB\r\n");
    EXPECT_FALSE(ProgramRunsFrom(folder));
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "BBB\r\n");
  }
}

TEST(WineCaller, InformationWordsAndAnEmptyTimeOut) {
  // The program's text, exit 0, no lock and no run file; an empty time-out is the default.
  struct Case { std::string command, mustHold; };
  const Case cases[] = {
      {"--version", "Quillomar " QUILLOMAR_VERSION "\r\n"},
      {"/?", "Usage: Quillomar \"COMMAND_STRING\"\r\n"},
  };
  for (const Script script : {Script::Batch, Script::VBScript}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(script)) + ", " + c.command);
      WineProgramFolder folder;
      CallerRunner runner;
      const CallerRun run = runner.Run(script, folder, runner.Input("aaa\n"), c.command);
      EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
      EXPECT_NE(run.out.find(c.mustHold), std::string::npos) << run.out << run.err;
      EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
      EXPECT_FALSE(Exists(folder.File("RawData.txt")));
    }
    SCOPED_TRACE(std::string(Name(script)) + ", empty time-out");
    WineProgramFolder folder;
    CallerRunner runner;
    const CallerRun run = runner.Run(script, folder, runner.Input("aaa\n"), "a=A", "");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "AAA\r\n");
  }
}

TEST(WineCaller, WrongUseAndAnEmptyInput) {
  struct Case {
    std::string what;
    std::optional<std::string> input;  // nullopt: a file that is not there
    std::optional<std::string> command;
    int exitCode;
    std::string message, out;
  };
  const Case cases[] = {
      {"missing input", std::nullopt, "a=A", 64, "No input file ", ""},
      {"explicitly empty command string", "aaa\n", "", 64,
       "The command string is empty: give pairs such as a=b, or leave it out for the demo "
       "string.",
       ""},
      // The program scrubs an empty text; nothing at all is printed, not even a line break.
      {"empty input", "", "a=A", 0, "", ""},
  };
  for (const Script script : {Script::Batch, Script::VBScript}) {
    for (const Case& c : cases) {
      SCOPED_TRACE(std::string(Name(script)) + ", " + c.what);
      WineProgramFolder folder;
      const std::string earlier = "ERROR\r\nfrom an earlier run\r\n";
      WriteFileBytes(folder.File("ScrubSemaphore.txt"), earlier);
      CallerRunner runner;
      const std::string input =
          c.input ? runner.Input(*c.input) : WindowsPath(folder.File("no-such-input.txt"));
      const CallerRun run = runner.Run(script, folder, input, c.command);
      EXPECT_EQ(run.exitCode, c.exitCode) << run.out << run.err;
      if (c.exitCode == 0) {
        EXPECT_EQ(run.out, c.out);
        EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
      } else {
        // Refused before anything in the folder was touched.
        EXPECT_NE((run.out + run.err).find(c.message), std::string::npos) << run.out << run.err;
        EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), earlier);
        EXPECT_FALSE(Exists(folder.File("RawData.txt")));
        EXPECT_FALSE(Exists(folder.File("Quillomar.lock")));
      }
    }
  }
}

TEST(WineCaller, ALockHeldByARunningCallerIsWaitedForWithinTheTimeOut) {
  // The first caller's run waits in a box until its own time-out; the second gives up first,
  // leaving the first's lock and run alone. Each language waits for the other's hold.
  const std::pair<Script, Script> pairs[] = {{Script::Batch, Script::VBScript},
                                             {Script::VBScript, Script::Batch}};
  for (const auto& [first, second] : pairs) {
    SCOPED_TRACE(std::string(Name(first)) + " holds, " + Name(second) + " waits");
    WineProgramFolder folder;
    CallerRunner holder, waiter;
    holder.Start(first, folder, holder.Input("xay\n"), "a=::XY", "10");
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (!ProgramRunsFrom(folder) && std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(100));
    ASSERT_TRUE(ProgramRunsFrom(folder));

    const auto waitStarted = std::chrono::steady_clock::now();
    const CallerRun waited = waiter.Run(second, folder, waiter.Input("aaa\n"), "a=A", "2");
    EXPECT_LT(std::chrono::steady_clock::now() - waitStarted, std::chrono::seconds(15));
    EXPECT_EQ(waited.exitCode, 2) << waited.out << waited.err;
    std::string folderName = folder.WindowsFile("");
    folderName.pop_back();  // as the callers were given it, without a trailing backslash
    EXPECT_NE((waited.out + waited.err)
                  .find("The program folder " + folderName +
                        " is in use by another caller's run (Quillomar.lock); no status after "
                        "2 s."),
              std::string::npos)
        << waited.out << waited.err;
    EXPECT_TRUE(ProgramRunsFrom(folder));
    EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), "xay\n");

    const CallerRun held = holder.Finish();
    EXPECT_EQ(held.exitCode, 2) << held.out << held.err;
  }
}

TEST(WineCaller, AFileHeldOpenByAnotherProgramIsWaitedFor) {
  // Quillomar.lock held with no sharing by a program that is no caller, as the Python caller
  // holds it on Windows: both callers wait their time-out, then run once it is let go.
  const auto holdFile =
      std::filesystem::path(QUILLOMAR_WINDOWS_EXE).parent_path() / "HoldFile.exe";
  for (const Script script : {Script::Batch, Script::VBScript}) {
    SCOPED_TRACE(Name(script));
    WineProgramFolder folder;
    WriteFileBytes(folder.File("Quillomar.lock"), "");
    TempFolder scratch;
    ChildProcess::Options options;
    options.Argv = WineCommand(holdFile.string(), {folder.WindowsFile("Quillomar.lock"),
                                                   WindowsPath(scratch.File("release")), "60"});
    options.Env = {{"WINEDEBUG", "-all"}};
    options.StdoutFile = scratch.File("held");
    ChildProcess holder(options);
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
    while (ReadFileBytes(scratch.File("held")).find("held") == std::string::npos &&
           std::chrono::steady_clock::now() < deadline)
      std::this_thread::sleep_for(std::chrono::milliseconds(50));

    CallerRunner runner;
    const CallerRun waited = runner.Run(script, folder, runner.Input("aaa\n"), "a=A", "2");
    EXPECT_EQ(waited.exitCode, 2) << waited.out << waited.err;
    EXPECT_NE((waited.out + waited.err).find("(Quillomar.lock); no status after 2 s."),
              std::string::npos)
        << waited.out << waited.err;
    EXPECT_FALSE(Exists(folder.File("RawData.txt")));

    WriteFileBytes(scratch.File("release"), "");
    EXPECT_EQ(holder.Wait(std::chrono::seconds(20)), 0);
    const CallerRun run = runner.Run(script, folder, runner.Input("aaa\n"), "a=A", "5");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "AAA\r\n");
  }
}

TEST(WineCaller, TheBatchCallersOutputReachesStandardOutputByteForByte) {
  // Characters above 127 of code page 1252 (é, €, the no-break space), and no line end added.
  // (cscript writes text in the OEM code page, under Wine always: there the VBScript caller can
  // carry only ASCII unchanged, which the other tests compare byte for byte.)
  const std::string input = "caf\xE9 \x80 a\xA0z\n";
  for (const Script script : {Script::Batch}) {
    SCOPED_TRACE(Name(script));
    WineProgramFolder folder;
    CallerRunner runner;
    const CallerRun run = runner.Run(script, folder, runner.Input(input), "a=A");
    EXPECT_EQ(run.exitCode, 0) << run.out << run.err;
    EXPECT_EQ(run.out, "cAf\xE9 \x80 A\xA0z\r\n");
    EXPECT_EQ(run.out, ReadFileBytes(folder.File("ModData.txt")));
  }
}
