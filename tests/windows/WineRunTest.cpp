// The Windows program, cross-built with mingw-w64, run under Wine as a script on Windows runs it:
// the real Quillomar.exe in a fresh folder with real files, started by a command line, its boxes
// answered with keys. scripts/test-windows.sh gives these tests a fresh Wine prefix and an X
// server of their own.
//
// Where Windows and Linux truly differ, the expectations here are Windows-only:
// - the in-use test relies on share modes, and Wine sees no Linux process's open files or locks,
//   so files are held by another Windows program (HoldFile.exe), never by a Linux process;
// - failures name the file as Windows does (Z:\...) with the system's reason for Win32 errors;
// - there is always a desktop, so a run that would ask in a box waits for an answer: runs that
//   must not ask turn the dialogs off with ::SOE=F.
// A read-only file counts as in use on Windows, but Wine running as root opens it anyway (root
// ignores the permission bits that stand for it), so no test here relies on that; the program
// still refuses to write it (AttributesAUserSetOnTheOutputAreKept).
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>
#include <optional>
#include <thread>

#include "tests/support/BoxKeys.h"
#include "tests/support/FixedRunCases.h"
#include "tests/windows/WineProgram.h"
#include "tests/windows/WineStart.h"

namespace {

const std::string kInUseStatus =
    "ERROR\r\nThe ModData.txt File is in use. \r\nClick the Start button on \r\n"
    "the CloseFile Script and \r\ntry again.\r\n";
const std::string kNotFoundStatus = "ERROR\r\nThe search string zzz could not be found\r\n";

// The status file against its expectation: "%" stands for the program folder as Windows names
// it; a "*" at the end stands for the system's reason and the line end (the reason's words are
// the system's own: Wine's differ from Windows').
void ExpectStatus(const WineProgramFolder& folder, std::string expected) {
  if (const auto at = expected.find('%'); at != std::string::npos)
    expected.replace(at, 1, folder.WindowsFile(""));
  const std::string status = ReadFileBytes(folder.File("ScrubSemaphore.txt"));
  if (!expected.empty() && expected.back() == '*') {
    expected.pop_back();
    EXPECT_EQ(status.substr(0, expected.size()), expected);
    const std::string reason = status.substr(std::min(status.size(), expected.size()));
    EXPECT_GT(reason.size(), 2u) << "no reason given: " << status;
    EXPECT_EQ(reason.find("\r\n"), reason.size() - 2) << "the reason is one line: " << status;
  } else {
    EXPECT_EQ(status, expected);
  }
}

// ModData.txt against its expectation; "-" for none.
void ExpectOutput(const WineProgramFolder& folder, const std::string& expected) {
  if (expected == "-")
    EXPECT_FALSE(Exists(folder.File("ModData.txt")));
  else
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), expected);
}

}  // namespace

TEST(WineProgram, TypicalRunByteForByte) {
  WineProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "Hello\r\nWorld\r\n");
  EXPECT_EQ(folder.Run({"::LF=::SP|::CR=::SP|World=Earth"}), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "Hello  Earth  \r\n");
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  EXPECT_EQ(ReadFileBytes(folder.File("DBug.txt")),
            folder.WindowsFile("") + "\r\n\r\n::LF=::SP|::CR=::SP|World=Earth\r\n");
}

TEST(WineProgram, FixedRuns) {
  for (const FixedRunCase& c : FixedRunCases()) {
    SCOPED_TRACE(c.name);
    WineProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), c.raw);
    EXPECT_EQ(folder.Run({c.commStr}), 0);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.out);
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), c.status);
  }
}

TEST(WineProgram, ARunReplacesTheFilesOfTheLastOne) {
  // Windows moves a file over an existing one only when told to, and keeps the old length of a
  // file opened for writing unless it is truncated.
  WineProgramFolder folder;
  const std::string previous = "a longer text from the last run\r\n";
  for (const char* name : {"ModData.txt", "ScrubSemaphore.txt", "DBug.txt"})
    WriteFileBytes(folder.File(name), previous);
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  EXPECT_EQ(folder.Run({"a=b|::SOE=F"}), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "xby\r\n");
  EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  EXPECT_EQ(ReadFileBytes(folder.File("DBug.txt")),
            folder.WindowsFile("") + "\r\n\r\na=b|::SOE=F\r\n");
}

TEST(WineProgram, IgnoringCaseInTheSystemsAnsiCodePage) {
  // The same words in each code page's bytes: the same result. Only 1252 has a table of the
  // program's own; the others are described by the system's conversions.
  struct Case { std::string name, locale, charset, raw, commStr, out; };
  const Case cases[] = {
      {"1252", "C.UTF-8", "CP1252", "\xE4\xC4 x\r\n", "::RCS=F|\xE4=o", "oo x\r\n"},
      {"1251", "ru_RU.UTF-8", "CP1251", "\xCC\xE8\xF0 \xEC\xE8\xF0\r\n",
       "::RCS=F|\xEC\xE8\xF0=world", "world world\r\n"},
      {"950, full-width letters", "zh_TW.UTF-8", "BIG5", "\xA2\xCF\xA2\xE9\r\n",
       "::RCS=F|\xA2\xE9=x", "xx\r\n"},
      // The second byte of a double-byte character is no letter of its own.
      {"950, an a as the second byte", "zh_TW.UTF-8", "BIG5", "\xA4\x61 a\r\n", "::RCS=F|A=x",
       "\xA4\x61 x\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WineProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), c.raw);
    EXPECT_EQ(folder.Run({c.commStr}, std::chrono::seconds(60),
                         {.locale = c.locale, .ansiCharset = c.charset}),
              0);
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.out);
    EXPECT_EQ(ReadFileBytes(folder.File("ScrubSemaphore.txt")), "SUCCESS\r\n");
  }
}

TEST(WineProgram, ArgumentOneByTheProgramsOwnSplittingRule) {
  // Wine writes the command line as a Windows caller does: the program's path and each argument
  // with a space (or an empty one) in double quotes, the others bare. The program splits that
  // line itself; the C runtime's rule would make "" an empty argument 1.
  struct Case { std::string name; std::vector<std::string> args; std::string arg1, raw, out; };
  const Case cases[] = {
      {"quoted spaces belong to it: \"a b=c d\"", {"a b=c d"}, "a b=c d", "a b\r\n", "c d\r\n"},
      {"\"\" alone is no argument: \"\" a=b", {"", "a=b"}, "a=b", "xay\r\n", "xby\r\n"},
      {"an unquoted space ends it: a=b c=d", {"a=b", "c=d"}, "a=b", "ac\r\n", "bc\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WineProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), c.raw);
    EXPECT_EQ(folder.Run(c.args), 0);
    EXPECT_EQ(ReadFileBytes(folder.File("DBug.txt")),
              folder.WindowsFile("") + "\r\n\r\n" + c.arg1 + "\r\n");
    EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), c.out);
  }
}

TEST(WineProgram, FilesHeldByAnotherWindowsProgram) {
  struct Case { std::string name, held; bool shared; std::string commStr, out, status; };
  const Case cases[] = {
      {"ModData.txt held: reported in use and left alone", "ModData.txt", false, "a=b|::SOE=F",
       "held by someone else", kInUseStatus},
      // The in-use test's own open shares nothing, so a holder that shares still counts.
      {"ModData.txt held by a program that shares it", "ModData.txt", true, "a=b|::SOE=F",
       "held by someone else", kInUseStatus},
      {"DBug.txt held: the trace is skipped, the run goes on", "DBug.txt", false, "a=b",
       "xby\r\n", "SUCCESS\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WineProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
    WriteFileBytes(folder.File(c.held), "held by someone else");
    WindowsFileHolder holder(folder, c.held, c.shared);
    EXPECT_EQ(folder.Run({c.commStr}), 0);
    holder.Release();
    EXPECT_EQ(ReadFileBytes(folder.File(c.held)), "held by someone else");
    ExpectOutput(folder, c.out);
    ExpectStatus(folder, c.status);
  }
}

TEST(WineProgram, FailuresEndWithAReportInWindowsTerms) {
  namespace fs = std::filesystem;
  struct Case { std::string name, commStr; std::function<void(WineProgramFolder&)> prepare;
                std::string status; };
  const auto input = [](WineProgramFolder& f) { WriteFileBytes(f.File("RawData.txt"), "xay\r\n"); };
  const Case cases[] = {
      {"missing input", "a=b|::SOE=F", [](WineProgramFolder&) {},
       "ERROR\r\nCannot open file \"%RawData.txt\". *"},
      {"input is a folder", "a=b|::SOE=F",
       [](WineProgramFolder& f) { fs::create_directory(f.File("RawData.txt")); },
       "ERROR\r\nCannot read file \"%RawData.txt\". It is a folder, not a regular file\r\n"},
      {"output is a folder", "a=b|::SOE=F",
       [&](WineProgramFolder& f) {
         input(f);
         fs::create_directory(f.File("ModData.txt"));
       },
       "ERROR\r\nCannot write file \"%ModData.txt\". It is a folder, not a regular file\r\n"},
      {"count not a number", "::CNT=abc|a=b|::SOE=F", input,
       "ERROR\r\n'abc' is not a valid integer value\r\n"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    WineProgramFolder folder;
    c.prepare(folder);
    EXPECT_EQ(folder.Run({c.commStr}), 0);
    ExpectStatus(folder, c.status);
    // Nothing is left behind but the run files.
    for (const auto& entry : fs::directory_iterator(folder.File("")))
      EXPECT_EQ(entry.path().filename().string().find(".tmp"), std::string::npos) << entry.path();
  }
}

// The attributes a user set on a run file, set and read back the Windows way (attrib).
//
// A read-only file is not written. On Windows the in-use test's exclusive open already fails on
// a read-only ModData.txt, so the run reports the file in use; Wine running as root opens it all
// the same, and then the replacement itself refuses it, as the system would have refused to
// write it. A hidden file is replaced and stays hidden.
TEST(WineProgram, AttributesAUserSetOnTheOutputAreKept) {
  const auto attrib = [](const WineProgramFolder& folder, const std::string& change) {
    const TempFolder scratch;
    ChildProcess::Options options;
    options.Argv = WineCommand("cmd", {"/c", "attrib"});
    if (!change.empty()) options.Argv.push_back(change);
    options.Argv.push_back(folder.WindowsFile("ModData.txt"));
    options.Env = {{"WINEDEBUG", "-all"}, {"LC_ALL", "C.UTF-8"}};
    options.StdoutFile = scratch.File("out");
    EXPECT_EQ(ChildProcess(options).Wait(std::chrono::seconds(60)), 0);
    // "A    R       Z:\...": the letters before the path.
    const std::string out = ReadFileBytes(options.StdoutFile);
    return out.substr(0, out.find("Z:\\"));
  };
  struct Case { std::string name, change; char flag; std::string out, status; };
  const std::string old = "output of an earlier run\r\n";
  const Case cases[] = {
      {"read-only: refused", "+r", 'R', old,
       "ERROR\r\nCannot write file \"%ModData.txt\". It is read-only\r\n"},
      {"hidden: replaced", "+h", 'H', "xby\r\n", "SUCCESS\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    WineProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
    WriteFileBytes(folder.File("ModData.txt"), old);
    attrib(folder, c.change);
    ASSERT_NE(attrib(folder, "").find(c.flag), std::string::npos);
    EXPECT_EQ(folder.Run({"a=b|::SOE=F"}), 0);
    ExpectOutput(folder, c.out);
    ExpectStatus(folder, c.status);
    EXPECT_NE(attrib(folder, "").find(c.flag), std::string::npos) << "the attribute is gone";
  }
}

TEST(WineProgram, ReplacesTheOutputWholeAndClearsWhatADeadRunLeft) {
  WineProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  WriteFileBytes(folder.File("ModData.txt"), "output of an earlier run, longer than the new one\r\n");
  // Temporary files of a run that was killed: no process has that id.
  WriteFileBytes(folder.File("ModData.txt.99999.tmp"), "half");
  WriteFileBytes(folder.File("ScrubSemaphore.txt.99999.tmp"), "half");
  // Shaped like one, but no temporary file of a file the run writes: the user's own.
  WriteFileBytes(folder.File("RawData.txt.99999.tmp"), "kept");
  EXPECT_EQ(folder.Run({"a=b"}), 0);
  ExpectOutput(folder, "xby\r\n");
  ExpectStatus(folder, "SUCCESS\r\n");
  for (const auto& entry : std::filesystem::directory_iterator(folder.File(""))) {
    if (entry.path().filename() != "RawData.txt.99999.tmp") {
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
    }
  }
  EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt.99999.tmp")), "kept");
}

// A program folder on a small disk of its own (a tmpfs mounted over the folder, which needs
// root), so that the disk fills up as a real one does. Whatever does not fit leaves no part of
// itself: a replacement's temporary file goes, and so does a report written in place that could
// not be finished, so that a caller finds a whole report or none.
TEST(WineProgram, AFullDiskLeavesAWholeReportOrNoneAndNoPartialFile) {
  const auto tool = [](std::vector<std::string> argv) {
    ChildProcess::Options options;
    options.Argv = std::move(argv);
    return ChildProcess(options).Wait(std::chrono::seconds(60));
  };
  struct DiskCase {
    std::string name;
    bool fill;                         // every free block taken before the run
    std::optional<std::string> old;    // the report of an earlier run
    std::optional<std::string> status;  // none: no report at all
  };
  const std::string old = "OLD STATUS OF AN EARLIER RUN\r\n";
  const DiskCase cases[] = {
      // The output does not fit; what it took is freed, and the report fits in its place.
      {"the output does not fit", false, old, "ERROR\r\nCannot write file \"%ModData.txt\". *"},
      // Not even the trace fits, nor a new report: it goes over the old report's own bytes.
      {"not one free block", true, old, "ERROR\r\nCannot write file \"%DBug.txt\". *"},
      // Nor is there an old report to write over: the report begun in place goes again.
      {"not one free block and no earlier report", true, std::nullopt, std::nullopt},
  };
  for (const DiskCase& c : cases) {
    SCOPED_TRACE(c.name);
    WineProgramFolder folder;
    const std::string disk = folder.File("");
    const std::string raw(400 << 10, 'a');
    // Room for the program, the input and a little more: not for a second copy of the text.
    const auto programKib = std::filesystem::file_size(QUILLOMAR_WINDOWS_EXE) / 1024 + 1;
    const std::string size = "size=" + std::to_string(programKib + 400 + 200) + "k";
    if (tool({"mount", "-t", "tmpfs", "-o", size, "tmpfs", disk}) != 0)
      GTEST_SKIP() << "cannot mount a small disk here (mount needs root)";
    struct Unmount {
      std::function<void()> unmount;
      ~Unmount() { unmount(); }
    } unmount{[&] { tool({"umount", "-l", disk}); }};
    std::filesystem::copy_file(QUILLOMAR_WINDOWS_EXE, folder.File("Quillomar.exe"));
    WriteFileBytes(folder.File("RawData.txt"), raw);
    if (c.old) WriteFileBytes(folder.File("ScrubSemaphore.txt"), *c.old);
    if (c.fill) {
      tool({"dd", "if=/dev/zero", "of=" + folder.File("filler"), "bs=4k", "status=none"});
      tool({"dd", "if=/dev/zero", "of=" + folder.File("filler"), "bs=1", "oflag=append",
            "conv=notrunc", "status=none"});
    }

    EXPECT_EQ(folder.Run({"a=b"}, std::chrono::seconds(60), {.withDisplay = false}), 0);
    if (c.status)
      ExpectStatus(folder, *c.status);
    else
      EXPECT_FALSE(Exists(folder.File("ScrubSemaphore.txt"))) << folder.Stderr();
    EXPECT_FALSE(Exists(folder.File("ModData.txt")));
    EXPECT_EQ(ReadFileBytes(folder.File("RawData.txt")), raw);
    for (const auto& entry : std::filesystem::directory_iterator(disk))
      EXPECT_NE(entry.path().extension(), ".tmp") << entry.path();
  }
}

TEST(WineProgram, FormIsCentredAndTransparentUnlessAskedToShow) {
  // The form is seen only while a box holds the run; the opacity is the X server's record of
  // the layered window's alpha (none at all for an opaque window).
  struct Case { std::string commStr; std::optional<unsigned long> opacity; };
  const Case cases[] = {{"::STT=zzz|a=b", 0UL}, {"::VIS=T|::STT=zzz|a=b", std::nullopt}};
  const XTools x;
  const auto [screenWidth, screenHeight] = x.ScreenSize();
  for (const auto& c : cases) {
    SCOPED_TRACE(c.commStr);
    WineProgramFolder folder;
    WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
    ChildProcess program = folder.Start({c.commStr});
    const std::optional<ScreenWindow> box = WaitForBox(x, "Error");
    ASSERT_TRUE(box) << folder.Stderr();
    const std::optional<ScreenWindow> form = FormWindow(x);
    ASSERT_TRUE(form);
    EXPECT_EQ(form->Geometry.Left, (screenWidth - kFormWidth) / 2);
    EXPECT_EQ(form->Geometry.Top, (screenHeight - kFormHeight) / 2);
    EXPECT_EQ(FormOpacity(x, c.opacity), c.opacity);
    EXPECT_TRUE(AnswerBox(x, *box, {{"Return"}}));
    EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 0);
  }
}

// The program tells Windows it is DPI aware, so Windows no longer stretches its form: at 144
// dots per inch the form makes itself half as large again, and stays centred.
TEST(WineProgram, FormIsScaledToTheSystemDpi) {
  const auto setDpi = [](int dpi) {
    ChildProcess::Options options;
    options.Argv = WineCommand("reg", {"add", "HKCU\\Control Panel\\Desktop", "/v", "LogPixels",
                                       "/t", "REG_DWORD", "/d", std::to_string(dpi), "/f"});
    return ChildProcess(options).Wait(std::chrono::seconds(60)) == 0;
  };
  // Back to Wine's own 96 for the tests after this one, however this one ends.
  struct Restore {
    std::function<bool(int)> set;
    ~Restore() { set(96); }
  } restore{setDpi};
  ASSERT_TRUE(setDpi(144));

  const XTools x;
  const auto [screenWidth, screenHeight] = x.ScreenSize();
  WineProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  ChildProcess program = folder.Start({"::VIS=T|::STT=zzz|a=b"});
  const std::optional<ScreenWindow> box = WaitForBox(x, "Error");
  ASSERT_TRUE(box) << folder.Stderr();
  std::optional<WindowInfo> form;
  for (const WindowId id : x.FindVisible("^Quillomar$")) form = x.InfoIfThere(id);
  ASSERT_TRUE(form);
  EXPECT_EQ(form->Geometry.Width, kFormWidth * 3 / 2);
  EXPECT_EQ(form->Geometry.Height, kFormHeight * 3 / 2);
  EXPECT_EQ(form->Geometry.Left, (screenWidth - kFormWidth * 3 / 2) / 2);
  EXPECT_TRUE(AnswerBox(x, *box, {{"Return"}}));
  EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 0);
}

// Every row of the key table on the box it names: an end text that is not there (every answer
// goes on), a start text that is not there (Abort writes nothing), ModData.txt held by another
// Windows program until the last keys (Retry then writes it), no input (the application's error
// box, titled with the program's name, then the report).
TEST(WineProgram, BoxKeyTable) {
  const std::string held = "held by someone else";
  const XTools x;
  const auto [screenWidth, screenHeight] = x.ScreenSize();
  for (const BoxKeyCase& c : BoxKeyCases()) {
    SCOPED_TRACE(c.name);
    const bool aborts = c.answer == BoxAnswer::Abort;
    // The command string, the box's title, then ModData.txt and the status as the run leaves them.
    struct Setup { std::string commStr, title = "Error", out, status; };
    Setup s;
    switch (c.box) {
      case TestBox::OkBox: s = {"::ENT=zzz|a=b", "Error", "xby\r\n", kNotFoundStatus}; break;
      case TestBox::OkAbortBox:
        s = {"::STT=zzz|a=b", "Error", aborts ? "-" : "xby\r\n", kNotFoundStatus};
        break;
      case TestBox::AbortRetryBox:
        s = {"a=b", "Error", aborts ? held : "xby\r\n", aborts ? kInUseStatus : "SUCCESS\r\n"};
        break;
      case TestBox::ApplicationBox:
        s = {"a=b", "Quillomar", "-", "ERROR\r\nCannot open file \"%RawData.txt\". *"};
        break;
    }
    WineProgramFolder folder;
    if (c.box != TestBox::ApplicationBox) WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
    std::optional<WindowsFileHolder> holder;
    if (c.box == TestBox::AbortRetryBox) {
      WriteFileBytes(folder.File("ModData.txt"), held);
      holder.emplace(folder, "ModData.txt");
    }
    ChildProcess program = folder.Start({s.commStr});
    const std::optional<ScreenWindow> box = WaitForBox(x, s.title);
    ASSERT_TRUE(box) << folder.Stderr() << "; windows titled " << s.title << ": "
                     << x.FindVisible("^" + s.title + "$").size() << ", focus on "
                     << x.FocusedWindow() << ", all visible: " << x.FindVisible("").size();
    if (s.title == "Error") {  // placed at the form's Left and Top
      EXPECT_EQ(box->Geometry.Left, (screenWidth - kFormWidth) / 2);
      EXPECT_EQ(box->Geometry.Top, (screenHeight - kFormHeight) / 2);
    }
    // The file is freed just before the answer, so that Retry finds it free.
    EXPECT_TRUE(AnswerBox(x, *box, c.presses, [&] {
      if (holder) holder->Release();
    }));
    EXPECT_EQ(program.Wait(std::chrono::seconds(30)), 0);
    ExpectOutput(folder, s.out);
    ExpectStatus(folder, s.status);
  }
}

TEST(WineProgram, WithoutADisplayBoxesAreAnsweredOnStandardError) {
  // Where no window can be shown (Wine without an X display, a service's hidden desktop on
  // Windows) the program runs headless, as on Linux: each box is told and given its default.
  WineProgramFolder folder;
  WriteFileBytes(folder.File("RawData.txt"), "xay\r\n");
  ChildProcess program = folder.Start({"::STT=zzz|a=b"}, {.withDisplay = false});
  EXPECT_EQ(program.Wait(std::chrono::seconds(60)), 0);
  EXPECT_EQ(ReadFileBytes(folder.File("ModData.txt")), "xby\r\n");
  ExpectStatus(folder, kNotFoundStatus);
  EXPECT_NE(folder.Stderr().find("[OK, Abort]"), std::string::npos) << folder.Stderr();
  EXPECT_NE(folder.Stderr().find("answered OK"), std::string::npos) << folder.Stderr();
}
