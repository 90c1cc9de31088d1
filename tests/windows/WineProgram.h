// The Windows program under Wine, met as a user on Windows meets it: the real Quillomar.exe in a
// fresh program folder, started with a command line, its files read back, its windows looked at
// on the X server and its boxes answered with keys there (tests/support/XTools.h).
//
// The environment comes from scripts/test-windows.sh: WINEPREFIX (a fresh prefix whose X11
// driver leaves windows unmanaged, so they close at once) and DISPLAY (an X server of its own).
#pragma once

#include <chrono>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "tests/support/ChildProcess.h"
#include "tests/support/TempFolder.h"
#include "tests/support/XTools.h"

// How Wine runs the program. Wine takes the ANSI code page from the language of its locale
// (Windows-1252 for C, 1251 for ru_RU, the double-byte 950 for zh_TW); the arguments are written
// in that code page, as a Windows caller there writes them.
struct WineRunOptions {
  bool withDisplay = true;            // without one the program has no desktop to show anything
  std::string locale = "C.UTF-8";     // always a UTF-8 locale: Wine reads its arguments so
  std::string ansiCharset = "CP1252";  // the ANSI code page, as iconv names it
  // The arguments are UTF-8 already, as Wine takes them: characters any code page may lack.
  bool utf8Arguments = false;
  std::map<std::string, std::string> env;  // more of the environment (the program sees it too)
  // Standard output into a file (Stdout()), as a script that reads it has it; otherwise the
  // program has none to write to, as when started from Explorer.
  bool captureStdout = false;
};

class WineProgramFolder {
 public:
  // A fresh folder holding a copy of Program as Quillomar.exe; Name is the folder's name, or
  // several folders' names one inside the other (a/b/c), in UTF-8 as Linux names it.
  explicit WineProgramFolder(const std::string& Program = QUILLOMAR_WINDOWS_EXE,
                             const std::filesystem::path& Name = "program");

  // A file of the program folder as Linux names it.
  std::string File(const std::string& name) const { return (folder_ / name).string(); }
  // The same file as the program sees it: Wine's drive Z: is the Linux root. "" names the
  // folder itself, with its trailing backslash.
  std::string WindowsFile(const std::string& name) const;

  // Starts Quillomar.exe with these arguments and waits for it (bounded); the exit code, or
  // nullopt when it had to be killed.
  std::optional<int> Run(const std::vector<std::string>& args,
                         std::chrono::milliseconds limit = std::chrono::seconds(60),
                         const WineRunOptions& options = {});
  // Starts it and returns at once, so that the test can answer its boxes.
  ChildProcess Start(const std::vector<std::string>& args, const WineRunOptions& options = {});
  std::string Stderr() const { return ReadFileBytes(root_.File("stderr.txt")); }
  std::string Stdout() const { return ReadFileBytes(root_.File("stdout.txt")); }

 private:
  TempFolder root_;  // holds the program folder and, outside it, the run's standard error
  std::filesystem::path folder_;
};

// Another Windows program (HoldFile.exe, built with the program) holding a file of the folder
// open for reading and writing, with no sharing unless Shared, from construction (which returns
// once it holds the file) until Release, or at the latest the end of the object.
class WindowsFileHolder {
 public:
  WindowsFileHolder(const WineProgramFolder& folder, const std::string& name, bool Shared = false);
  // Returns once the holder has closed the file and ended.
  void Release();

 private:
  TempFolder scratch_;  // its output and the file that tells it to let go
  std::unique_ptr<ChildProcess> process_;
};

// A top-level window on the X server.
struct ScreenWindow {
  WindowId Id = 0;
  Rect Geometry;
};

// The first visible window titled Title that is not the form (a box never has the form's size),
// once it is there and has the keyboard focus; nullopt when none came within the limit.
std::optional<ScreenWindow> WaitForBox(const XTools& X, const std::string& Title,
                                       std::chrono::milliseconds Limit = std::chrono::seconds(20));
// The program's form window (title "Quillomar", the form's size), when it is on screen.
std::optional<ScreenWindow> FormWindow(const XTools& X);
// The window's opacity as the X server has it (_NET_WM_WINDOW_OPACITY, 0 to 0xFFFFFFFF);
// nullopt when the property is not set, which means opaque.
std::optional<unsigned long> WindowOpacity(const XTools& X, WindowId Window);
// The form's opacity once it is Awaited, or as it stands when Limit has passed without that.
// Wine hands a layered window's alpha to the X server in its own time; one look may come early.
std::optional<unsigned long> FormOpacity(const XTools& X, std::optional<unsigned long> Awaited,
                                         std::chrono::milliseconds Limit = std::chrono::seconds(5));

// Key presses as a user makes them on a box: each press is one or more keys typed together.
using BoxPresses = std::vector<std::vector<std::string>>;
// Answers Box as a user does: a moment's look at the box first, then the presses a second apart,
// each but the last leaving the box up; then waits for the box to go. A box that is still up and
// focused a few seconds after its last press, when that press is one key, gets it again (a user
// presses again when nothing happened), at most twice: under load Wine has been seen to drop a
// key typed as a box appeared. BeforeLast runs just before the last press. Fails, with what the
// screen showed, when a press before the last took the box down or the box never went.
::testing::AssertionResult AnswerBox(const XTools& X, const ScreenWindow& Box,
                                     const BoxPresses& Presses,
                                     const std::function<void()>& BeforeLast = nullptr);

inline constexpr int kFormWidth = 394;
inline constexpr int kFormHeight = 236;
