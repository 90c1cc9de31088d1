/*
 * Starts the example calling scripts under Wine and collects what they print, and looks through
 * /proc for a program left running. Start builds the command line for cmd or cscript and sends
 * both output streams to files in the runner's scratch folder; Finish waits for the caller and
 * reads them back. Start must come before Finish or Kill, which use the process it stores.
 */
#include "tests/windows/WineCallers.h"

#include <cctype>
#include <vector>

#include "tests/support/ChildProcess.h"
#include "tests/windows/WineStart.h"

namespace {

std::string ScriptPath(Script script) {
  const auto examples = std::filesystem::path(__FILE__).parent_path() / ".." / ".." / "examples";
  return WindowsPath(examples / (script == Script::Batch ? "calling-script.cmd"
                                                         : "calling-script.vbs"));
}

}  // namespace

const char* Name(Script script) { return script == Script::Batch ? "batch" : "VBScript"; }

std::string WindowsPath(const std::filesystem::path& path) {
  // Normalising removes the ".." steps by text alone: /a/tests/windows/../../examples/x.cmd
  // becomes Z:\a\examples\x.cmd.
  std::string name = "Z:" + path.lexically_normal().string();
  for (char& c : name)
    if (c == '/') c = '\\';
  return name;
}

CallerRun CallerRunner::Run(Script script, const WineProgramFolder& folder,
                            const std::string& input, const std::optional<std::string>& command,
                            const std::optional<std::string>& timeoutSeconds) {
  Start(script, folder, input, command, timeoutSeconds);
  return Finish();
}

void CallerRunner::Start(Script script, const WineProgramFolder& folder, const std::string& input,
                         const std::optional<std::string>& command,
                         const std::optional<std::string>& timeoutSeconds) {
  std::string programFolder = folder.WindowsFile("");
  programFolder.pop_back();  // no trailing backslash: the scripts add their own
  ChildProcess::Options options;
  if (script == Script::VBScript) {
    options.Argv = WineCommand("cscript", {"//nologo", ScriptPath(script), programFolder, input});
    // This tests whether a command was given, not whether it has text: an empty one is still
    // passed as an argument.
    if (command) options.Argv.push_back(*command);
  } else if (!command) {
    options.Argv = WineCommand("cmd", {"/c", ScriptPath(script), programFolder, input});
  } else {
    std::string doubled;
    // A batch file reads %% as one %, so 50%=half is written 50%%=half.
    for (const char c : *command) doubled += c == '%' ? std::string("%%") : std::string(1, c);
    // The @ keeps cmd from echoing this line into the output that the tests compare whole.
    WriteFileBytes(scratch_.File("user.cmd"), "@\"" + ScriptPath(script) + "\" \"" +
                                                  programFolder + "\" \"" + input + "\" \"" +
                                                  doubled + "\"\r\n");
    options.Argv = WineCommand("cmd", {"/c", WindowsPath(scratch_.File("user.cmd"))});
  }
  options.Env = {{"WINEDEBUG", "-all"}, {"LC_ALL", "C.UTF-8"}};
  // Set in both cases, so that no time-out (nullopt) stays distinct from an empty one.
  options.Env["QUILLOMAR_TIMEOUT"] = timeoutSeconds;
  options.StdoutFile = scratch_.File("out");
  options.StderrFile = scratch_.File("err");
  caller_ = std::make_unique<ChildProcess>(options);
}

CallerRun CallerRunner::Finish() {
  CallerRun run;
  run.exitCode = caller_->Wait(std::chrono::seconds(120));
  // After this the runner holds no process: another Finish or Kill needs a new Start first.
  caller_.reset();
  run.out = ReadFileBytes(scratch_.File("out"));
  run.err = ReadFileBytes(scratch_.File("err"));
  return run;
}

void CallerRunner::Kill() { caller_->Kill(); }

bool ProgramRunsFrom(const WineProgramFolder& folder) {
  // Wine's loader may show either name of the program.
  std::vector<std::string> names = {folder.WindowsFile("Quillomar.exe"),
                                    folder.File("Quillomar.exe")};
  // Windows file names ignore case, so both sides are compared in lower case.
  for (std::string& name : names)
    for (char& c : name) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const auto& entry : std::filesystem::directory_iterator("/proc")) {
    const std::string pid = entry.path().filename().string();
    if (pid.find_first_not_of("0123456789") != std::string::npos) continue;
    std::string commandLine, stat;
    try {
      commandLine = ReadFileBytes(entry.path() / "cmdline");
      stat = ReadFileBytes(entry.path() / "stat");
    } catch (...) {
      continue;  // ended while being looked at
    }
    for (char& c : commandLine) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    // The state follows the name in parentheses; Z: ended, not yet reaped.
    const auto state = stat.rfind(") ");
    // The name may itself hold a parenthesis, hence the search from the end: "71 (a) b) Z 1" gives
    // Z. Without any match the process counts as running.
    const bool ended = state != std::string::npos && stat.compare(state + 2, 1, "Z") == 0;
    if (ended) continue;
    for (const std::string& name : names)
      if (commandLine.find(name) != std::string::npos) return true;
  }
  return false;
}

std::string CallerRunner::Input(const std::string& text) {
  // The name is fixed, so a second call on the same runner replaces the first input.
  WriteFileBytes(scratch_.File("input.txt"), text);
  return WindowsPath(scratch_.File("input.txt"));
}
