// The Windows calling scripts of examples/ (calling-script.cmd and .vbs), run under Wine by
// Wine's own cmd and cscript as a user on Windows runs them, on a program folder.
//
// Wine hands its arguments to a Windows program quoted only where they hold a space, so a command
// string of the user's own reaches the batch file as a user writes it: in a batch file of the
// user's, which gives control to the caller on its last line. Wine's cmd reads a value again
// after it has put it into a line, which Windows' cmd never does: it drops a lone % from the
// line given to /c and from the arguments one batch file gives another, and a lone ! from a
// value put in with delayed expansion. So the batch file meets % (which it must write %% in its
// demo string) only in that string, and ! only on Windows; cscript reads no value again.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "tests/support/TempFolder.h"
#include "tests/windows/WineProgram.h"

enum class Script { Batch, VBScript };

// The callers' own command string, used when they are given none; an input and what it gives.
inline const std::string kDemoCommand =
    "::LF=::SP|::CR=::SP|100%=all|a&b=a and b|x^2=x squared|'=::QD|World=Earth";
inline const std::string kDemoInput = "Hello World\nx^2 is 100% of a&b, 'quoted'\n";
inline const std::string kDemoOutput =
    "Hello Earth  x squared is all of a and b, \"quoted\"  \r\n";

const char* Name(Script script);

// A Linux path as Wine's drive Z: names it.
std::string WindowsPath(const std::filesystem::path& path);

struct CallerRun {
  std::optional<int> exitCode;
  std::string out, err;
};

// Runs a caller on folder with the input and, when given, the command string, and with its
// time-out set (empty too) when timeoutSeconds is given. One runner runs one caller at a time; callers
// running together each have a runner of their own.
class CallerRunner {
 public:
  CallerRun Run(Script script, const WineProgramFolder& folder, const std::string& input,
                const std::optional<std::string>& command,
                const std::optional<std::string>& timeoutSeconds = std::nullopt);
  // The same, returning once the caller is started; Finish waits for it (bounded), Kill ends the
  // caller's own process at once, as a kill -9 does.
  void Start(Script script, const WineProgramFolder& folder, const std::string& input,
             const std::optional<std::string>& command,
             const std::optional<std::string>& timeoutSeconds = std::nullopt);
  CallerRun Finish();
  void Kill();

  // An input file outside the program folder, as Windows names it.
  std::string Input(const std::string& text);

 private:
  TempFolder scratch_;
  std::unique_ptr<ChildProcess> caller_;
};

// Whether a Quillomar.exe started from folder still runs under Wine (a process that has ended
// but is not yet reaped does not count).
bool ProgramRunsFrom(const WineProgramFolder& folder);
